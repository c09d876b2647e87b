#pragma once

#include <QString>

// The program: start-up in its fixed order, the event loop, shut-down. Gives the exit code.
int fennicMain(int argc, char** argv);

// Whether start-up installs the English translation for the "preferences/customLanguage"
// setting: every value but "umbrix_en.qm" does, the empty one included.
bool isEnglishTranslationWanted(const QString& sCustomLanguage);
