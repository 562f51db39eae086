// The string-table texts of the Data page's log library, by name (see core/TextNumbers.h).
#pragma once

namespace library {

inline constexpr int kTextNoData = 5359;            // "No data selected. Select data to view."
inline constexpr int kTextNoInstrumentData = 5360;  // "No Instrument Data"
inline constexpr int kTextDeleteAll = 5317;         // "Delete all samples.~cReady?"
inline constexpr int kTextDeleteAllTitle = 5318;    // "Delete Samples"
inline constexpr int kTextDeleteOne = 5327;         // "Delete sample ~1.~cReady?"
inline constexpr int kTextDeleteOneTitle = 5328;    // "Delete Sample"
inline constexpr int kTextDeleteFolder = 5339;      // "Delete Samples in Folder.~cReady?"
inline constexpr int kTextDeleteFolderTitle = 5340; // "Delete Data in Folder"
inline constexpr int kTextBusy = 5367;              // "It can not be performed due to operating of other issues."
inline constexpr int kTextProperty = 5604;          // "Property"
inline constexpr int kTextValue = 5605;             // "Value"
inline constexpr int kTextSerialNo = 5608;          // "Serial No."
inline constexpr int kTextStationId = 5609;         // "Station ID"
inline constexpr int kTextUserId = 5610;            // "User ID"
inline constexpr int kTextType = 5622;              // "Type"
inline constexpr int kTextFolder = 5623;            // "Folder"
inline constexpr int kTextFolderHeader = 5667;      // "Folder"

}  // namespace library
