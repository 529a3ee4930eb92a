// Where the user's documents are: the formulas, the worked examples, the use of the window and the tools.
#pragma once

#include <QString>

namespace hte::ui {

// share/doc/htrs-egsa beside the installed program when it holds the formulas, else the source tree's
// docs folder (a program run from its build tree). Needs a QCoreApplication.
QString DocumentationFolder();
// The same for a program in programFolder.
QString DocumentationFolder(const QString& programFolder);

} // namespace hte::ui
