// The string-table texts of the core dialogs, by name (see core/TextNumbers.h).
#pragma once

namespace coreui {

inline constexpr int kTextContinue = 7001;          // "Continue"
inline constexpr int kTextChangePassword = 7002;    // "Change Password"
inline constexpr int kTextNewPassword = 7003;       // "New Password"
inline constexpr int kTextConfirmPassword = 7004;   // "Confirm New Password"
inline constexpr int kTextInputPassword = 7005;     // "Please input password."
inline constexpr int kTextInputCurrent = 7006;      // "Input current password."
inline constexpr int kTextCurrentPassword = 7007;   // "Current password"
inline constexpr int kTextInputNew = 7008;          // "Input new password."
inline constexpr int kTextInputNewAgain = 7009;     // "Input new password again."
inline constexpr int kTextIncorrectPassword = 7101; // "Incorrect Password Entered"
inline constexpr int kTextPasswordTitle = 7102;     // "Password"
inline constexpr int kTextPasswordChanged = 7103;   // "Change new password."
inline constexpr int kTextChangeTitle = 7104;       // "Change password"
inline constexpr int kTextNotChanged = 7105;        // "Not Changed password."

}  // namespace coreui
