// The help box: F1, H and ? open it over the image, any key closes it and
// does nothing else, and the image under it is as it was; a first start
// shows it once, after the About box.
#include "app_fixture.h"
#include "image/png.h"

namespace {

// The user's home is the test's folder, with the configuration folder in it.
class HelpBox : public AppScenario {
protected:
    void SetUp() override {
        AppScenario::SetUp();
        if (const char* home = std::getenv("HOME")) home_ = home;
        setenv("HOME", dir_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        config_ = dir_ / ".config";
    }
    void TearDown() override {
        AppScenario::TearDown();
        setenv("HOME", home_.c_str(), 1);
    }
    std::string home_ = "/";

    static std::string Text(ULONG id) {
        char text[512] = {};
        WinQueryDlgItemText(WinQueryActiveWindow(HWND_DESKTOP), id, sizeof text, text);
        return text;
    }
    model::Screen ShowingHelp(LONG background, LONG pattern) const {
        const model::DialogPlace help = model::HelpDialog();
        return Showing(background, pattern).Dialog(help.rect, help.spot);
    }
    void Press(USHORT vk, USHORT ch, USHORT kc, bool repeat = false) {
        pm::display::Event e;
        e.kind = pm::display::Event::Kind::Key;
        e.vk = vk;
        e.ch = ch;
        e.kc = kc;
        e.down = true;
        e.repeat = repeat;
        display_->Inject(e);
        Idle();
    }
};

TEST_F(HelpBox, AFirstStartShowsItOnceAfterTheAboutBox) {
    Start(640, 480);
    ASSERT_EQ(hwndc1, NULLHANDLE) << "the About box comes first";
    EXPECT_FALSE(HelpUp());
    Key(VK_NEWLINE);
    ASSERT_TRUE(HelpUp()) << "the help box follows the About box";
    ExpectScreen(ShowingHelp(0, 0), "the help box over the first image");
    Key(0, 'x');
    EXPECT_FALSE(HelpUp());
    ExpectScreen(Showing(0, 0), "the first image after the help box");
    Key(VK_ESC);
    ASSERT_EQ(Finish(), 0);
    // The choice is stored now: no help box of itself any more.
    Start(640, 480);
    Key(VK_NEWLINE);
    EXPECT_FALSE(HelpUp());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), pPrgData->hwndFrame);
}

TEST_F(HelpBox, F1InTheAboutBoxShowsItOverTheAboutBox) {
    Store(2, 1);
    Start(640, 480);
    Key(VK_F1);
    ASSERT_TRUE(HelpUp()) << "the About box says F1 shows the keys";
    const model::DialogPlace about = model::AboutDialog(), help = model::HelpDialog();
    ExpectScreen(model::Screen(640, 480).Dialog(about.rect, about.spot).Dialog(help.rect, help.spot),
                 "the help box over the About box");
    Key(VK_ESC);
    EXPECT_FALSE(HelpUp());
    EXPECT_EQ(hwndc1, NULLHANDLE) << "the About box is still up";
    ExpectScreen(model::Screen(640, 480).Dialog(about.rect, about.spot), "the About box again");
    Key(VK_NEWLINE);
    ExpectScreen(Showing(2, 1), "the image after the About box");
}

TEST_F(HelpBox, OpensOnF1HAndQuestionMarkAndAnyKeyClosesItAlone) {
    const struct {
        const char* what;
        USHORT vk, ch, kc;  // the key that opens it
        USHORT closeVk, closeCh;
    } cases[] = {
        {"F1, closed by Esc", VK_F1, 0, 0, VK_ESC, 0},
        {"h, closed by an arrow", 0, 'h', 0, VK_LEFT, 0},
        {"H, closed by P", 0, 'H', KC_SHIFT, 0, 'p'},
        {"?, closed by Space", 0, '?', KC_SHIFT, VK_SPACE, ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(3, 2);
        Start(640, 480);
        PastAbout();
        Key(c.vk, c.ch, c.kc);
        ASSERT_TRUE(HelpUp());
        ExpectScreen(ShowingHelp(3, 2), "the help box over the image");
        Key(c.closeVk, c.closeCh);
        EXPECT_FALSE(HelpUp());
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), pPrgData->hwndFrame);
        EXPECT_TRUE(CanvasHolds(model::Image{640, 480, 3, 2}));
        ExpectScreen(Showing(3, 2), "the image, unmoved and unchanged, after the help box");
        EXPECT_EQ(pPrgData->lPattern, 2) << "the key that closed it did nothing else";
        Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
    }
}

TEST_F(HelpBox, StaysForTheOpeningKeysRepeatAndReleaseAndForShiftAlone) {
    Store(1, 1);
    Start(640, 480);
    PastAbout();
    Press(VK_F1, 0, 0);
    ASSERT_TRUE(HelpUp());
    Press(VK_F1, 0, 0, true);  // held down
    Key(VK_SHIFT, 0, KC_SHIFT);
    EXPECT_TRUE(HelpUp());
    Key(VK_F2);
    EXPECT_FALSE(HelpUp());
}

// With KALDOVIR_DOCS_DIR set, the screen with the box is written there as help-box.png.
TEST_F(HelpBox, SaysTheImageTheScreenAndWhereTheChoiceIsKept) {
    Store(0, 1);
    Start(1024, 768, pm::PixelFormat::Xrgb8888, {}, {1, 60000});
    PastAbout();
    Key(VK_F1);
    ASSERT_TRUE(HelpUp());
    EXPECT_EQ(Text(IDT_HELP_IMAGE), "Crosshatch 1 on Black, lines White (automatic)");
    EXPECT_EQ(Text(IDT_HELP_SCREEN), "1024 x 768, 24 bits per pel, scale 1, 60 Hz");
    EXPECT_EQ(Text(IDT_HELP_SETTINGS), "~/.config/kaldovir/kaldovir.ini");
    if (const char* docs = std::getenv("KALDOVIR_DOCS_DIR")) {
        const auto written = pm::image::WritePng(display_->Screenshot(), RECTL{0, 0, 1024, 768},
                                                 std::string(docs) + "/help-box.png");
        EXPECT_TRUE(written) << written.Error().message;
    }
    Key(VK_ESC);
    Key(0, 'c');  // a line colour of its own
    Key(0, '?', KC_SHIFT);
    EXPECT_EQ(Text(IDT_HELP_IMAGE), "Crosshatch 1 on Black, lines White");
    Key(VK_ESC);
    Key(0, 'b', KC_SHIFT);  // the last background
    Key(0, 'p', KC_SHIFT);  // None
    Key(0, '?', KC_SHIFT);
    EXPECT_EQ(Text(IDT_HELP_IMAGE), "Grey 75 %, no pattern");
    Key(VK_ESC);
    Key(VK_ESC);
    ASSERT_EQ(Finish(), 0);

    // A rate of a fraction of a hertz, on a screen scaled by 2, where the box then is twice as large.
    Start(800, 600, pm::PixelFormat::Rgb565, {}, {2, 59940});
    PastAbout();
    Key(VK_F1);
    EXPECT_EQ(Text(IDT_HELP_SCREEN), "800 x 600, 16 bits per pel, scale 2, 59.94 Hz");
}

// On an output at scale 2 the boxes show twice as large at twice their
// place; the image stays one pel on every pixel.
TEST_F(HelpBox, AtScaleTwoTheBoxesAreTwiceAsLargeAndTheImageStaysOneToOne) {
    Start(1600, 1200, pm::PixelFormat::Xrgb8888, {}, {2, 0});
    const model::DialogPlace about = model::AboutDialog(2);
    ExpectScreen(model::Screen(1600, 1200).Dialog(about.rect, about.spot), "the About box at scale 2");
    SWP swp{};
    WinQueryWindowPos(WinQueryActiveWindow(HWND_DESKTOP), &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, 2 * swp.cx, 2 * swp.cy}),
              (std::vector<LONG>{about.rect.xLeft, about.rect.yBottom, about.rect.xRight - about.rect.xLeft,
                                 about.rect.yTop - about.rect.yBottom}));
    Key(VK_NEWLINE);
    ASSERT_TRUE(HelpUp());
    const model::DialogPlace help = model::HelpDialog(2);
    ExpectScreen(Showing(0, 0).Dialog(help.rect, help.spot), "the help box at scale 2 over the image");
    Key(VK_ESC);
    ExpectScreen(Showing(0, 0), "the image, 1:1");
}

}  // namespace
