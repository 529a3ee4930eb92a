// The program's own texts: its title, the main window's caption, the 40 lines of the help window and the
// three information messages. Plain data, so that the window and its tests read the same texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace hte::window {

// The caption of every message box.
inline constexpr std::string_view ProgramTitle = "Μετασχηματισμός HTRS07  σε ΕΓΣΑ-87 και Αντίστροφα";
// The caption of the main window: 74 characters, the title in straight double quotes.
inline constexpr std::string_view Form1Caption =
    "Εκπαιδευτικό Λογισμικό \"Μετασχηματισμός HTRS07  σε ΕΓΣΑ-87 και Αντίστροφα\"";
// The caption of the help window and of its one button.
inline constexpr std::string_view HelpCaption = "Βοήθεια";
inline constexpr std::string_view HelpReturnCaption = "Επιστροφή";

inline constexpr int HelpLineCount = 40;
// The lines that one press of the help button writes, each with its leading and trailing blanks, and the
// terms of use, the warning on the correction grids and the bibliography, shown in this order. Where they
// name the documents, they name the project's docs folder; for the window's texts, see the next two.
const std::array<std::string_view, HelpLineCount>& HelpLines();
const std::array<std::string_view, 3>& InformationMessages();

// The same texts naming the folder where the running program's documents are (/usr/share/doc/htrs-egsa
// when installed).
std::array<std::string, HelpLineCount> HelpLinesFor(std::string_view docsFolder);
std::array<std::string, 3> InformationMessagesFor(std::string_view docsFolder);

} // namespace hte::window
