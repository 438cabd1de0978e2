// The terminal backend in a real terminal emulator.
#include "recorded_pane.hpp"

#include <gtest/gtest.h>

#ifndef DEMO_PATH
#error DEMO_PATH must name the console demo program
#endif

TEST(TerminalBackend, GlyphsColoursKeysAndExitInARealTerminal) {
    recorded_pane p(DEMO_PATH);
    tmux_session& t = p.t;
    ASSERT_TRUE(t.wait_for("1000"));
    EXPECT_EQ(t.row(5), "    █▀▀▄─·ε≤█");
    // White on blue, then yellow on blue for the number.
    std::string esc = t.screen(true);
    EXPECT_NE(esc.find("\x1b[97m\x1b[44m█▀▀▄"), std::string::npos) << esc;
    EXPECT_NE(esc.find("\x1b[93m\x1b[44m    1000"), std::string::npos) << esc;

    const std::pair<const char*, const char*> keys[] = {
        {"Down", "key 208"}, {"F1", "key 187"}, {"M-v", "key 175"}, {"C-c", "key   3"},
        {"C-z", "key  26"}, {"PageUp", "key 201"}, {"BSpace", "key   8"}, {"Enter", "key  13"},
        {"-l 7", "key  55"}, {"M-R", "key 147"}, {"C-Left", "key 243"},
    };
    for (auto [key, shown] : keys) {
        t.keys(key);
        EXPECT_TRUE(t.wait_for(shown, 3000)) << key << "\n" << t.screen();
    }
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("status=0"));
    EXPECT_TRUE(t.wait_for("modes-restored"));
    // The program's screen stays; the shell goes on from row 16.
    EXPECT_EQ(t.row(16), "status=0") << t.screen();
    EXPECT_EQ(t.row(5), "    █▀▀▄─·ε≤█");
}
