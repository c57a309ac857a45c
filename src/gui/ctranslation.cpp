/*
 * Switches the language of the running program and keeps chosen widget properties in step with it.
 * The translator and the list of kept texts are function-level statics shared by the functions
 * here. A change of language replaces the translator first and then sets the kept texts again, so
 * they are looked up in the new catalogue. The language at the start is taken from the option, the
 * environment or the saved setting, in that order.
 */
#include "gui/ctranslation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTranslator>
#include <memory>
#include <vector>

#include "gui/cmainframe.h"

namespace {
constexpr const char* LANGUAGE_KEY = "Settings/Language";

// The context and source are kept as bare pointers, so they must outlive the entry, as string
// literals do.
struct KeptText {
    QPointer<QObject> target;
    QByteArray property;
    const char* context;
    const char* source;
    QString argument;
};

std::vector<KeptText>& keptTexts()
{
    static std::vector<KeptText> texts;
    return texts;
}

void show(const KeptText& t)
{
    const QString text = QCoreApplication::translate(t.context, t.source);
    // A null argument means none was given; an empty one that is not null still replaces %1.
    t.target->setProperty(t.property.constData(), t.argument.isNull() ? text : text.arg(t.argument));
}

std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
}  // namespace

void applyLanguage(Language language)
{
    setActiveLanguage(language);
    auto& translator = installed();
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator = std::make_unique<QTranslator>();
    const QString name = QString(":/i18n/kelvaran_%1.qm").arg(languageCode(language));
    if (translator->load(name))
        QCoreApplication::installTranslator(translator.get());
    else
        translator.reset();
    std::vector<KeptText>& texts = keptTexts();
    // This has to come before the loop, because show uses the target without testing it.
    std::erase_if(texts, [](const KeptText& t) { return t.target.isNull(); });
    for (const KeptText& t : texts)
        show(t);
}

void keepTranslated(QObject* target, const char* property, const char* context, const char* source,
                    const QString& argument)
{
    std::vector<KeptText>& texts = keptTexts();
    // Gone objects make room now and then.
    if (texts.size() >= 64 && texts.size() == texts.capacity())
        std::erase_if(texts, [](const KeptText& t) { return t.target.isNull(); });
    KeptText text{target, property, context, source, argument};
    show(text);
    // One entry per target and property, so a renamed window does not get its old title back
    // later.
    for (KeptText& t : texts)
        if (t.target == target && t.property == property) {
            t = text;
            return;
        }
    texts.push_back(text);
}

QLabel* translatedLabel(const char* context, const char* source)
{
    auto* label = new QLabel;
    keepTranslated(label, "text", context, source);
    return label;
}

bool startLanguage(const QString& option, Language& language)
{
    if (!option.isNull()) {
        const auto chosen = parseLanguage(option.toStdString());
        if (!chosen)
            return false;
        language = *chosen;
        return true;
    }
    if (!qEnvironmentVariableIsEmpty("KELVARAN_LANG")) {
        language = languageFromEnvironment();
        return true;
    }
    const QString saved = QSettings(CMainFrame::SETTINGS_KEY, "Kelvaran").value(LANGUAGE_KEY).toString();
    // A missing or unknown saved code gives Slovak.
    language = parseLanguage(saved.toStdString()).value_or(Language::Slovak);
    return true;
}

void rememberLanguage(Language language)
{
    QSettings(CMainFrame::SETTINGS_KEY, "Kelvaran").setValue(LANGUAGE_KEY, languageCode(language));
}
