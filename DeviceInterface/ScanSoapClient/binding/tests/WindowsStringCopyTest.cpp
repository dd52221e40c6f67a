// The string copy the Windows tree gives the gSOAP runtime: always terminated,
// cut to the buffer, never writing past it, and the source's length returned.
#include "WindowsStringCopy.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowsStringCopy, CopiesCutsAndTerminatesWithinTheBuffer) {
    struct Case {
        const char* source;
        size_t size;
        const char* copied;
    } cases[] = {
        {"\n--boundary", 64, "\n--boundary"},
        {"exact", 6, "exact"},
        {"cut by one", 10, "cut by on"},
        {"cut", 1, ""},
        {"", 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        char buffer[80];
        std::string(sizeof buffer, '#').copy(buffer, sizeof buffer);
        EXPECT_EQ(std::string(c.source).size(), strlcpy(buffer, c.source, c.size));
        EXPECT_STREQ(c.copied, buffer);
        EXPECT_EQ(std::string(sizeof buffer - c.size, '#'), std::string(buffer + c.size, sizeof buffer - c.size))
            << "written past the buffer";
    }
    char untouched = '#';
    EXPECT_EQ(4u, strlcpy(&untouched, "none", 0));
    EXPECT_EQ('#', untouched);
}
