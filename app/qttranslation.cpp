/*
 * Loads Qt's own Russian texts by trying each folder in turn, the executable's translations folder
 * first, and stops at the first successful load.
 */
#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList QtTranslationFolders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool LoadQtTranslation(QTranslator &translator)
{
    for (const QString &folder : QtTranslationFolders()) {
        if (translator.load(QStringLiteral("qtbase_ru"), folder))
            return true;
    }
    return false;
}
