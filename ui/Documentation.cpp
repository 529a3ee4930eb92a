/*
 * Finds the documents folder relative to the program's own folder, with a path fixed at build time
 * as the fallback.
 */
#include "ui/Documentation.h"

#include <QCoreApplication>
#include <QDir>

namespace hte::ui {

QString DocumentationFolder() {
    return DocumentationFolder(QCoreApplication::applicationDirPath());
}

QString DocumentationFolder(const QString& programFolder) {
    const QDir installed(programFolder + QStringLiteral("/../share/doc/htrs-egsa"));
    // Tests for a file, not just the folder, so a folder without the formulas is passed over.
    if (installed.exists(QStringLiteral("formulas.md"))) {
        return QDir::cleanPath(installed.absolutePath());
    }
    return QDir::cleanPath(QStringLiteral(HTE_SOURCE_DOCS_DIR));
}

} // namespace hte::ui
