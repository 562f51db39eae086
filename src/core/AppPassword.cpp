/*
 * Hashes, checks and stores the application password with libsodium's Argon2id string format,
 * upper-casing the text first so case is ignored. The global cost chooses the ops and memory
 * limits both for hashing and for the well-formedness check. Refused gives a memory limit below
 * libsodium's least, so hashing fails and SetAppPassword leaves the stored hash as it was. An
 * empty stored hash falls back to a built-in password chosen by the text language.
 */
#include "core/AppPassword.h"

#include "core/Settings.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"

#include <sodium.h>

#include <atomic>

namespace modMain {

namespace {

// Atomic, so the cost may be set from any thread.
std::atomic<PasswordHashCost> g_cost{PasswordHashCost::Interactive};

bool InitSodium()
{
    // The function-local static runs sodium_init once, and its result is kept for every later
    // call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

unsigned long long OpsLimit()
{
    return g_cost == PasswordHashCost::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t MemLimit()
{
    switch (g_cost.load()) {
    case PasswordHashCost::Minimum: return crypto_pwhash_MEMLIMIT_MIN;
    case PasswordHashCost::Refused: return 0;  // below libsodium's least: no hash is made
    case PasswordHashCost::Interactive: break;
    }
    return crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

}  // namespace

QString DefaultAppPassword()
{
    return LoadMessageOrEmpty(kTextLanguage) == QStringLiteral("EN") ? QStringLiteral("qzt") : QStringLiteral("Mofas");
}

QString HashAppPassword(const QString& password)
{
    if (!InitSodium())
        return {};
    const QByteArray plain = password.toUpper().toUtf8();
    // crypto_pwhash_STRBYTES includes the terminating NUL that crypto_pwhash_str writes.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()), OpsLimit(),
                          MemLimit()) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsAppPasswordHash(const QString& text)
{
    // The length must stay below STRBYTES so that the NUL-terminated copy fits the library's
    // buffer size.
    if (!InitSodium() || !text.startsWith(QStringLiteral("$argon2id$")) || text.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = text.toLatin1();
    // -1 means the text is not a well-formed hash; 0 and 1 are answers about its cost.
    return crypto_pwhash_str_needs_rehash(bytes.constData(), OpsLimit(), MemLimit()) != -1;
}

bool VerifyAppPassword(const Settings& settings, const QString& typed)
{
    if (settings.AppPasswordHash.isEmpty())
        return typed.toUpper() == DefaultAppPassword().toUpper();
    if (!InitSodium())
        return false;
    const QByteArray hash = settings.AppPasswordHash.toLatin1();
    const QByteArray plain = typed.toUpper().toUtf8();
    // The limits are read from the stored string itself, so a hash made at any earlier cost still
    // verifies.
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) ==
           0;
}

bool SetAppPassword(Settings& settings, const QString& password)
{
    // An empty hash would bring the built-in password back.
    const QString hash = HashAppPassword(password);
    if (hash.isEmpty())
        return false;
    settings.AppPasswordHash = hash;
    return true;
}

void SetPasswordHashCost(PasswordHashCost cost) { g_cost = cost; }

}  // namespace modMain
