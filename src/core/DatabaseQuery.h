#pragma once
// Helpers shared by the code that stores and reads logs.
//
// Values go into statements as bound parameters, never as SQL text. The stored form of an ID is
// still chosen here: a blank user ID is stored as "", a blank station ID as " " (IdForStorage),
// and a serial number trimmed, a blank one as twenty "-" (EmptyIdPlaceholder with kind 2).
#include "core/OleDate.h"

#include <QString>
#include <cstdint>

namespace db {
class Connection;
}

namespace modMain {

// The text with every apostrophe doubled, for a text put between apostrophes in SQL text.
// A text that is blank (or empty) becomes blankLength blanks. Code that binds its values (all of
// this program's) uses IdForStorage instead: a bound value must not be doubled.
QString SqlQuote(const QString& text, int16_t blankLength);
// The stored form of an ID bound as a parameter: the text itself, blanks included, unless it is
// blank; a blank text becomes blankLength blanks (user IDs 0, station IDs 1).
QString IdForStorage(const QString& text, int16_t blankLength);

// The text without leading and trailing blanks; a blank text becomes the placeholder of its kind:
// sixteen "-" for 0 (user ID) and 1 (station ID), twenty "-" for 2 and 3 (serial number), "*" else.
QString EmptyIdPlaceholder(const QString& text, int32_t kind);

// From the stored power events of one instrument (model and serial number), the power-on period
// around moment: before receives the latest power-on strictly before it (or moment when there is
// none, and then after is moment too); after the earliest power-off strictly after it (or moment).
// Throws db::Error when there is no database or a query fails.
void FindPowerEventDates(const QString& model, const QString& serial, OleDate moment, OleDate& before, OleDate& after);
// The same over the caller's connection (a reader that holds one, or a database other than the
// program's own).
void FindPowerEventDates(db::Connection& conn, const QString& model, const QString& serial, OleDate moment,
                         OleDate& before, OleDate& after);

// A new GUID as 36 lower-case characters 8-4-4-4-12 without braces; empty when none can be made.
QString NewGuidText();

}  // namespace modMain
