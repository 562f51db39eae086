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
// Stores the hash of a new password in the settings.
void SetAppPassword(Settings& settings, const QString& password);

// The cost of new hashes. Interactive (the default) for the program; tests may choose Minimum
// to stay fast. Verifying works for hashes of either cost.
enum class PasswordHashCost { Interactive, Minimum };
void SetPasswordHashCost(PasswordHashCost cost);

}  // namespace modMain
