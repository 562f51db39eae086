#pragma once
// The password that guards the deletion of stored logs. ZL4.ini keeps only a salted hash of it
// (libsodium's crypto_pwhash_str, Argon2id); the password is compared without regard to case, so
// the hash is made of its upper-case form. Without a stored hash the built-in password applies.
#include <QString>

namespace modMain {

struct Settings;

// "qzt" when text 101 of the string table is "EN", else "Mofas".
QString DefaultAppPassword();

// The hash of the upper-cased password; empty when hashing fails (out of memory).
QString HashAppPassword(const QString& password);
// True when text is a password hash this program can verify.
bool IsAppPasswordHash(const QString& text);
// Checks a typed password against the stored hash, or against the built-in one when none is stored.
bool VerifyAppPassword(const Settings& settings, const QString& typed);
// Stores the hash of a new password in the settings. False when no hash could be made: the
// settings keep the password they had.
bool SetAppPassword(Settings& settings, const QString& password);

// The cost of new hashes. Interactive (the default) for the program; tests may choose Minimum
// to stay fast, or Refused, a cost libsodium refuses, to meet a hash that cannot be made (as
// when its memory cannot be had). Verifying works for hashes of any cost.
enum class PasswordHashCost { Interactive, Minimum, Refused };
void SetPasswordHashCost(PasswordHashCost cost);

}  // namespace modMain
