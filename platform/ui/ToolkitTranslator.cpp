#include "platform/ui/ToolkitTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstring>

namespace {

// The few words of the toolkit's file dialog its Chinese catalogue lacks (the file types its icon
// provider words itself). Installed before the catalogue, so the catalogue's own words win.
class MissingChineseWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        struct Word {
            const char* context;
            const char* source;
            const char* chinese;
        };
        static const Word kWords[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "File", "文件"},
            {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
            {"QFileSystemModel", "Computer", "计算机"},
        };
        if (!context || !source)
            return {};
        for (const Word& w : kWords)
            if (std::strcmp(context, w.context) == 0 && std::strcmp(source, w.source) == 0)
                return QString::fromUtf8(w.chinese);
        return {};
    }
};

// Owned by the application, so they go with it; the guards then read null.
QPointer<QTranslator> g_chinese;
QPointer<QTranslator> g_missing;

} // namespace

BOOL CToolkitTranslator::Apply(BOOL chinese) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return FALSE;
    // Sizes, dates and file types the toolkit words itself follow the language, not the
    // system's locale the program was started under.
    QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                : QLocale(QLocale::English, QLocale::UnitedStates));
    if (!chinese) {
        for (QPointer<QTranslator>* t : {&g_chinese, &g_missing}) {
            if (*t) {
                QCoreApplication::removeTranslator(*t);
                delete t->data();
            }
        }
        return TRUE;
    }
    if (g_chinese)
        return TRUE;
    if (!g_missing) {
        g_missing = new MissingChineseWords(app);
        QCoreApplication::installTranslator(g_missing);
    }
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return FALSE;
    }
    QCoreApplication::installTranslator(translator);
    g_chinese = translator;
    return TRUE;
}

BOOL CToolkitTranslator::IsChineseLoaded() {
    return g_chinese ? TRUE : FALSE;
}
