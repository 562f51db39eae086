#pragma once
// Pins the default locale (the "user's locale" of the number helpers) for one scope.
#include <QLocale>

class LocaleGuard {
public:
    LocaleGuard(QLocale::Language language, QLocale::Territory territory) : m_previous(QLocale())
    {
        QLocale::setDefault(QLocale(language, territory));
    }
    ~LocaleGuard() { QLocale::setDefault(m_previous); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale m_previous;
};
