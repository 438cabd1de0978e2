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
    // Two Esc presses with silence between are two Esc keys; at once
    // they are Alt-Esc (below).
    d.feed(0x1b);
    d.elapse(30);
    d.feed(0x1b);
    d.elapse(30);
    EXPECT_EQ(d.pop_word(), 0x011B);
    EXPECT_EQ(d.pop_word(), 0x011B);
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
        ESC "Xsos text\x07",
        ESC "]2;caf\xc3\xa9 \xc5\x9c still in\x07",  // 0x9C inside a character is not ST
        ESC "]0;" + std::string(100000, 'x') + "\x07",
        ESC "[" + std::string(70, '7') + "~",
        ESC "[" + std::string(100000, '1') + "A",
        ESC "[M !!",                  ESC "[M\xff\xfe\x1b"};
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

TEST(KeyDecoder, AltWithAControlKeyIsThatAltKeystrokeAndNeverEsc) {
    // ESC at once followed by a control byte or a sequence: the PC's Alt
    // keystroke where it has one, else nothing. None of them is Esc, the
    // calculator's exit key.
    const struct { const char* bytes; std::vector<std::uint16_t> words; } cases[] = {
        {ESC "\t", {0xA500}},          // xterm's Alt-Tab
        {ESC ESC, {0x0100}},           // Alt-Esc
        {ESC "\r", {0x1C00}},          // Alt-Enter
        {ESC "\n", {0x1C00}},
        {ESC "\x7f", {0x0E00}},        // Alt-Backspace
        {ESC "\x08", {0x0E00}},
        {ESC "\x10", {}},              // Ctrl-Alt-P: no PC keystroke
        {ESC "\x03", {}},
        {ESC ESC "[B", {0xA000}},      // urxvt's and PuTTY's Alt-Down
        {ESC ESC "[A", {0x9800}},
        {ESC ESC "OD", {0x9B00}},      // Alt-Left in application mode
        {ESC ESC "[5~", {0x9900}},     // Alt-PgUp
        {ESC ESC "q", {0x0100, 0x1071}},  // Alt-Esc, then q
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.words) << testing::PrintToString(std::string(c.bytes));
        // ... and split at every point with pauses shorter than the Esc delay.
        const std::string bytes = c.bytes;
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            key_decoder d;
            d.feed(bytes.substr(0, cut));
            d.elapse(10);
            d.feed(bytes.substr(cut));
            d.elapse(100);
            std::vector<std::uint16_t> got;
            while (d.has_word()) got.push_back(d.pop_word());
            EXPECT_EQ(got, c.words) << testing::PrintToString(bytes) << " cut at " << cut;
        }
    }
}

TEST(KeyDecoder, EightBitControlBytesAreInert) {
    // 0x8F SS3, 0x90 DCS, 0x98 SOS, 0x9B CSI, 0x9D OSC, 0x9E PM, 0x9F APC:
    // in no locale do they start anything or swallow what follows.
    for (int c1 : {0x8F, 0x90, 0x98, 0x9B, 0x9D, 0x9E, 0x9F}) {
        const std::string b(1, static_cast<char>(c1));
        EXPECT_EQ(decode(b + "B"), std::vector<std::uint16_t>{0x3042}) << int(c1);  // B, not Down
        EXPECT_EQ(decode(b + "P"), std::vector<std::uint16_t>{0x1950}) << int(c1);  // P, not F1
        EXPECT_EQ(decode(b + "1111"), (std::vector<std::uint16_t>{0x0231, 0x0231, 0x0231, 0x0231})) << int(c1);
        EXPECT_EQ(decode(b + "\x03"), std::vector<std::uint16_t>{0x2E03}) << int(c1);  // Ctrl-C right after
    }
    // Broken and overlong UTF-8 that ends in 9B 42 is no Down either.
    EXPECT_EQ(decode("\xc0\x9b" "B"), std::vector<std::uint16_t>{0x3042});
    EXPECT_EQ(decode("\xe2\x9b" "B"), std::vector<std::uint16_t>{0x3042});
}

TEST(KeyDecoder, RxvtShiftedEditingKeysAndALoneLineFeed) {
    const struct { const char* bytes; std::vector<std::uint16_t> words; } cases[] = {
        {ESC "[7$", {0x4700}},  // Shift-Home
        {ESC "[8$", {0x4F00}},  // Shift-End
        {ESC "[3$", {0x5300}},  // Shift-Del
        {ESC "[7$" "5", {0x4700, 0x0635}},  // the digit after it counts
        {"\n", {0x1C0D}},       // a line feed is Enter
        {"12\n", {0x0231, 0x0332, 0x1C0D}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.words) << testing::PrintToString(std::string(c.bytes));
}

TEST(KeyDecoder, KittyKeyboardProtocolKeys) {
    const struct { const char* bytes; std::vector<std::uint16_t> words; } cases[] = {
        {ESC "[27u", {0x011B}},          // Esc
        {ESC "[99;5u", {0x2E03}},        // Ctrl-C
        {ESC "[122;5u", {0x2C1A}},       // Ctrl-Z
        {ESC "[113;3u", {0x1000}},       // Alt-q
        {ESC "[120;3u", {0x2D00}},       // Alt-x
        {ESC "[114;3u", {0x1300}},       // Alt-r
        {ESC "[13u", {0x1C0D}},          // Enter
        {ESC "[9u", {0x0F09}},           // Tab
        {ESC "[9;2u", {0x0F00}},         // Shift-Tab
        {ESC "[127u", {0x0E08}},         // Backspace
        {ESC "[27;3u", {0x0100}},        // Alt-Esc
        {ESC "[49u", {0x0231}},          // 1
        {ESC "[46u", {0x342E}},          // .
        {ESC "[57400u", {0x0231}},       // keypad 1
        {ESC "[57409u", {0x342E}},       // keypad point
        {ESC "[57414u", {0x1C0D}},       // keypad Enter
        {ESC "[97;2u", {0x1E41}},        // Shift-a is A
        {ESC "[27;1:3u", {}},            // a release
        {ESC "[49;1:3u", {}},
        {ESC "[49;1:2u", {0x0231}},      // a digit's repeat types it again
        {ESC "[27;1:2u", {}},            // Esc's repeat is not an exit
        {ESC "[113;3:2u", {}},           // nor Alt-q's
        {ESC "[49;1:1u", {0x0231}},      // a press, its event written out
        {ESC "[97:65;2;65u", {0x1E41}},  // alternate keys and text skipped
        {ESC "[97;;97u", {0x1E61}},
        {ESC "[57441u", {}},             // left shift alone: nothing
        {ESC "[1;5u", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.words) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(decode(std::string(c.bytes) + "7").back(), 0x0837) << testing::PrintToString(std::string(c.bytes));
    }
}
