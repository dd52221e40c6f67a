// The tests' language module and its error texts (LanguageTexts.h).
#include "LanguageTexts.h"

#include "ErrorTextIds.h"
#include "Modules.h"

namespace clienttest {

HINSTANCE LanguageModule() {
    static HINSTANCE module = platform::LoadLibrary(KELVO_LANGUAGE_MODULE);
    return module;
}

std::wstring ErrorText(int position) {
    std::wstring text;
    platform::LoadModuleString(LanguageModule(), kErrorTextFirstId + position, text);
    return text;
}

}  // namespace clienttest
