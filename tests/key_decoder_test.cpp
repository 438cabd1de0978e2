// Terminal bytes to PC keystroke words.
#include "console/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <vector>

#define ESC "\x1b"

namespace {
std::vector<std::uint16_t> decode(const std::string& bytes, int silence_after = 100) {
    key_decoder d;
    d.feed(bytes);
    d.elapse(silence_after);
    std::vector<std::uint16_t> out;
    while (d.has_word()) out.push_back(d.pop_word());
    return out;
}

struct seq {
    const char* bytes;
    std::uint16_t word;
};

// What terminals really send, and the PC keystroke word for each.
const seq sequences[] = {
    {"\r", 0x1C0D}, {ESC, 0x011B}, {"\x7f", 0x0E08}, {"\x08", 0x0E08}, {"\t", 0x0F09},
    {"\x03", 0x2E03}, {"\x1a", 0x2C1A}, {"\x13", 0x1F13}, {"\x11", 0x1011}, {"\x1c", 0x2B1C},
    {"0", 0x0B30}, {"1", 0x0231}, {"9", 0x0A39}, {".", 0x342E}, {"a", 0x1E61}, {"Q", 0x1051}, {" ", 0x3920},
    // arrows and the editing keys, CSI and SS3 forms
    {ESC "[A", 0x4800}, {ESC "[B", 0x5000}, {ESC "[C", 0x4D00}, {ESC "[D", 0x4B00},
    {ESC "OA", 0x4800}, {ESC "OB", 0x5000}, {ESC "[H", 0x4700}, {ESC "[F", 0x4F00},
    {ESC "OH", 0x4700}, {ESC "OF", 0x4F00}, {ESC "[1~", 0x4700}, {ESC "[4~", 0x4F00},
    {ESC "[7~", 0x4700}, {ESC "[8~", 0x4F00}, {ESC "[5~", 0x4900}, {ESC "[6~", 0x5100},
    {ESC "[2~", 0x5200}, {ESC "[3~", 0x5300},
    // function keys: xterm, VT220, rxvt/PuTTY, the Linux console
    {ESC "OP", 0x3B00}, {ESC "OQ", 0x3C00}, {ESC "OR", 0x3D00}, {ESC "OS", 0x3E00},
    {ESC "[11~", 0x3B00}, {ESC "[12~", 0x3C00}, {ESC "[15~", 0x3F00}, {ESC "[21~", 0x4400},
    {ESC "[23~", 0x8500}, {ESC "[24~", 0x8600}, {ESC "[[A", 0x3B00}, {ESC "[[E", 0x3F00},
    // Ctrl combinations: xterm modifier parameters and rxvt forms
    {ESC "[1;5D", 0x7300}, {ESC "[1;5C", 0x7400}, {ESC "[1;5H", 0x7700}, {ESC "[1;5F", 0x7500},
    {ESC "[5;5~", 0x8400}, {ESC "[6;5~", 0x7600}, {ESC "Od", 0x7300}, {ESC "Oc", 0x7400},
    {ESC "[5^", 0x8400}, {ESC "[6^", 0x7600}, {ESC "[7^", 0x7700}, {ESC "[8^", 0x7500},
    {ESC "[1;2P", 0x5400}, {ESC "[1;3A", 0x9800},
    // Alt as ESC + letter, either case
    {ESC "q", 0x1000}, {ESC "E", 0x1200}, {ESC "r", 0x1300}, {ESC "p", 0x1900}, {ESC "s", 0x1F00},
    {ESC "d", 0x2000}, {ESC "f", 0x2100}, {ESC "H", 0x2300}, {ESC "l", 0x2600}, {ESC "x", 0x2D00},
    {ESC "v", 0x2F00}, {ESC "V", 0x2F00}, {ESC "1", 0x7800},
};
}  // namespace

TEST(KeyDecoder, EverySequenceWholeAndSplitAtEveryPoint) {
    for (const seq& s : sequences) {
        std::string bytes = s.bytes;
        EXPECT_EQ(decode(bytes), std::vector<std::uint16_t>{s.word}) << "sequence " << testing::PrintToString(bytes);
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            key_decoder d;
            d.feed(bytes.substr(0, cut));
            d.elapse(10);  // a pause shorter than the Esc delay
            d.feed(bytes.substr(cut));
            ASSERT_TRUE(d.has_word()) << testing::PrintToString(bytes) << " cut at " << cut;
            EXPECT_EQ(d.pop_word(), s.word) << testing::PrintToString(bytes) << " cut at " << cut;
            EXPECT_FALSE(d.has_word());
        }
    }
}

TEST(KeyDecoder, LoneEscWaitsForSilence) {
    key_decoder d(25);
    d.feed(0x1b);
    EXPECT_FALSE(d.has_word());
    EXPECT_TRUE(d.waiting());
    EXPECT_EQ(d.ms_to_timeout(), 25);
    d.elapse(24);
    EXPECT_FALSE(d.has_word());
    d.elapse(1);
    ASSERT_TRUE(d.has_word());
    EXPECT_EQ(d.pop_word(), 0x011B);
    EXPECT_FALSE(d.waiting());
    // Esc, silence, then a letter: two keys, not Alt.
    d.feed(0x1b);
    d.elapse(30);
    d.feed('q');
    EXPECT_EQ(d.pop_word(), 0x011B);
    EXPECT_EQ(d.pop_word(), 0x1071);
    // Two Esc presses in a row are two Esc keys.
    EXPECT_EQ(decode(ESC ESC), (std::vector<std::uint16_t>{0x011B, 0x011B}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    const char* unknown[] = {ESC "[99~", ESC "[<0;10;5M", ESC "[?1;2c", ESC "[1;5Y", ESC "[200~", ESC "O5X"};
    for (const char* u : unknown) {
        EXPECT_TRUE(decode(u).empty()) << testing::PrintToString(std::string(u));
        // ... and what follows still decodes.
        EXPECT_EQ(decode(std::string(u) + "7"), std::vector<std::uint16_t>{0x0837}) << testing::PrintToString(std::string(u));
    }
    // A CSI left incomplete is dropped after the Esc delay.
    EXPECT_TRUE(decode(ESC "[").empty());
    EXPECT_TRUE(decode(ESC "[1;").empty());
    // A sequence broken off by a new one gives the new one.
    EXPECT_EQ(decode(ESC "[1" ESC "[B"), std::vector<std::uint16_t>{0x5000});
}

TEST(KeyDecoder, EscDelaySetting) {
    EXPECT_EQ(esc_delay_from_env(nullptr), 25);
    EXPECT_EQ(esc_delay_from_env("100"), 100);
    EXPECT_EQ(esc_delay_from_env("0"), 0);
    EXPECT_EQ(esc_delay_from_env("abc"), 25);
    EXPECT_EQ(esc_delay_from_env("-5"), 25);
}

// Whatever comes in, followed by a 7: only the 7 is a key.
void expect_swallowed(const std::string& bytes) {
    EXPECT_EQ(decode(bytes + "7"), std::vector<std::uint16_t>{0x0837}) << testing::PrintToString(bytes);
}

TEST(KeyDecoder, TerminalStringsMouseReportsAndLongSequencesAreSwallowedWhole) {
    const std::string strings[] = {
        ESC "]0;title\x07",           ESC "]11;rgb:0000/0000/0000" ESC "\\", ESC "]2;x\x9c",
        ESC "P1$r0m" ESC "\\",        ESC "_Gi=1;OK" ESC "\\",                 ESC "^private" ESC "\\",
        ESC "Xsos text\x07",          "\x9d" "0;eight-bit\x9c",                "\x90" "dcs\x07",
        ESC "]2;caf\xc3\xa9 \xc5\x9c still in\x07",  // 0x9C inside a character is not ST
        ESC "]0;" + std::string(100000, 'x') + "\x07",
        ESC "[" + std::string(70, '7') + "~",
        ESC "[" + std::string(100000, '1') + "A",
        ESC "[M !!",                  ESC "[M\xff\xfe\x1b",                    "\x9b" "M ab"};
    for (const std::string& s : strings) {
        expect_swallowed(s);
        // ... also when it arrives a byte at a time with short pauses.
        key_decoder d;
        for (char c : s) {
            d.feed(static_cast<std::uint8_t>(c));
            d.elapse(10);
        }
        d.feed('7');
        ASSERT_TRUE(d.has_word()) << testing::PrintToString(s);
        EXPECT_EQ(d.pop_word(), 0x0837) << testing::PrintToString(s);
        EXPECT_FALSE(d.has_word()) << testing::PrintToString(s);
    }
    // A key ends a string that was never terminated, and counts.
    EXPECT_EQ(decode(ESC "]0;no end" ESC "[B"), std::vector<std::uint16_t>{0x5000});
    // So does a long silence: the keys typed after it count again.
    key_decoder d;
    d.feed(ESC "]0;no end");
    d.elapse(key_decoder::string_timeout_ms);
    d.feed('7');
    EXPECT_EQ(d.pop_word(), 0x0837);
}

TEST(KeyDecoder, StringIntroducersAloneAreTheirAltKeys) {
    EXPECT_EQ(decode(ESC "P"), std::vector<std::uint16_t>{0x1900});  // Alt-Shift-P is still Alt-P
    EXPECT_EQ(decode(ESC "X"), std::vector<std::uint16_t>{0x2D00});
    EXPECT_TRUE(decode(ESC "]").empty());
}

TEST(KeyDecoder, NoCharacterOutsideAsciiIsAKey) {
    // É ¡ ô í » ╚ in UTF-8, whose code page 437 bytes are also the codes
    // of Alt-Q, Alt-R, the material keys and the cursor keys; the same in
    // Latin-1; Alt with one; broken and overlong forms.
    const std::string texts[] = {"\xc3\x89", "\xc2\xa1", "\xc3\xb4", "\xc3\xad", "\xc2\xbb", "\xe2\x95\x9a",
                                 "\xf0\x9f\x98\x80", "\xc9", "\xf4", "\xed", "\xbb", ESC "\xc3\xa9",
                                 "\xc3", "\xe2\x95", "\x80", "\xc0\xaf", "\xff"};
    for (const std::string& t : texts) {
        expect_swallowed(t);
        EXPECT_TRUE(decode(t).empty()) << testing::PrintToString(t);
    }
}
