// Writes the seed corpus of fuzz_speedtext into the folder it is given: texts
// a person might leave in the speed field, each behind the three bytes that
// choose the limits (1 to 999) and the locale.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::vector<std::u16string> texts = {
        u"50", u"999", u"0", u"-5", u"+7", u"-", u"2.5", u"3,5", u" 12 ", u"1e3", u"0050",
        u"\u0663\u066b\u0665", u"\xd800" u"5", u"123456789012345678901234567890",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary);
        const char head[3] = {0, char(249), char(i % 6)};
        out.write(head, sizeof head);
        for (char16_t unit : texts[i]) {
            const char bytes[2] = {char(unit & 0xff), char(unit >> 8)};
            out.write(bytes, sizeof bytes);
        }
        if (!out)
            return 1;
    }
    return 0;
}
