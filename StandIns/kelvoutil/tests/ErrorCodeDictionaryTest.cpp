// Tests of the error-text dictionary stand-in: 33 texts by position from the
// language module, and alert texts by controller family.
#include "ErrorCodeDictionary.h"
#include "ErrorTextIds.h"
#include "Modules.h"

#include <gtest/gtest.h>

TEST(ErrorCodeDictionary, LoadsAllTextsByPositionFromTheLanguageModule) {
    HINSTANCE module = platform::LoadLibrary(KELVO_LANGUAGE_MODULE);
    ASSERT_NE(module, nullptr);
    CErrorCodeDictionary dictionary;
    dictionary.InitExceptionStrings(module);
    ASSERT_EQ(dictionary.m_exceptionStrings.size(), 33u);
    for (int position = 0; position < kErrorTextCount; ++position)
        EXPECT_FALSE(dictionary.m_exceptionStrings[position].empty()) << position;
    // Two fixed positions pin the order of the texts; a block shifted by one would still pass the
    // loop above.
    EXPECT_EQ(dictionary.m_exceptionStrings[8], L"Scanner Error");
    EXPECT_EQ(dictionary.m_exceptionStrings[11], L"Scanner Jammed");
    std::wstring beyond;
    // The id just past the last text must load nothing, which shows that the block of texts ends
    // there.
    EXPECT_FALSE(platform::LoadModuleString(module, kErrorTextFirstId + kErrorTextCount, beyond));
    platform::FreeLibrary(module);
}

TEST(ErrorCodeDictionary, WithoutAModuleTheTextsStayEmpty) {
    CErrorCodeDictionary dictionary;
    dictionary.InitExceptionStrings(nullptr);
    // The list keeps its full size without a module, so code that indexes it by position stays
    // within bounds.
    ASSERT_EQ(dictionary.m_exceptionStrings.size(), 33u);
    EXPECT_TRUE(dictionary.m_exceptionStrings[1].empty());
}

TEST(ErrorCodeDictionary, AlertTextPrefersTheFamilyTextThenTheDevicesOwn) {
    CErrorCodeDictionary dictionary;
    // One alert for each fallback step: J-101 has a family text, X-1 has only the device's own
    // text, and X-2 has neither, so its code is shown.
    AlertStatusList alerts = {{"J-101", "feeder", "Jam"}, {"X-1", "lamp", "Lamp low"}, {"X-2", "", ""}};
    std::wstring text;
    dictionary.GetErrorString(alerts, "SKYLARK", text);
    EXPECT_EQ(text,
              L"Paper is jammed in the document feeder. Open the feeder cover and remove the paper.\n"
              L"Lamp low\nDevice alert X-2");
    dictionary.GetErrorString(alerts, "HARBOR", text);
    EXPECT_EQ(text.substr(0, 4), L"Jam\n");
    // The string still holds the previous result here, so this also checks that an empty list
    // clears it.
    dictionary.GetErrorString({}, "SKYLARK", text);
    EXPECT_TRUE(text.empty());
}
