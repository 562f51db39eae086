#pragma once
// Pins the default locale (the "user's locale" of the number helpers) for one scope and puts
// the previous one back at its end, so no test leaves its locale to the next.
#include <QLocale>

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    LocaleGuard(QLocale::Language language, QLocale::Territory territory) : LocaleGuard(QLocale(language, territory)) {}
    ~LocaleGuard() { QLocale::setDefault(previous_); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale previous_;
};
