#pragma once
// The language of the windows: Qt's translator of the catalogue embedded
// in the program (translations/kelvaran_*.ts), and the texts that follow
// a change of language at once.
#include <QByteArray>
#include <QString>

#include "base/language.h"

class QObject;
class QLabel;

// Installs the catalogue of `language` for the windows and makes it the
// language of the model's console and log texts. The texts kept with
// keepTranslated change at once; every widget gets QEvent::LanguageChange.
void applyLanguage(Language language);

// Sets `property` of `target` to the translation of `source` in `context`
// (as tr() of that class finds it), with %1 replaced by `argument` when
// one is given, now and after every change of language. A later call for
// the same target and property replaces it.
void keepTranslated(QObject* target, const char* property, const char* context, const char* source,
                    const QString& argument = QString());

// The same, handing the target back: kept(new QPushButton(this), "text", ...).
template <class T>
T* kept(T* target, const char* property, const char* context, const char* source)
{
    keepTranslated(target, property, context, source);
    return target;
}

// A label whose text is kept translated.
QLabel* translatedLabel(const char* context, const char* source);

// The language the desktop starts in: --lang (given as `option`, empty
// when absent), else KELVARAN_LANG, else the one chosen in the menu last
// time, else Slovak. False when `option` names no language.
bool startLanguage(const QString& option, Language& language);
// Remembers the language chosen in the menu.
void rememberLanguage(Language language);
