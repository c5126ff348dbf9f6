// A choice that cannot be saved is lost when the program ends: the line on
// stderr says so, and where no terminal shows that line (started from the
// desktop) a box says it too before the program ends.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app_fixture.h"
#include "core/warnings.h"

namespace {

// Standard input and error as the desktop leaves them (nothing, a log file)
// or as a terminal gives them, while it lives.
class Streams {
public:
    Streams(bool terminal, const std::filesystem::path& log) {
        savedIn_ = dup(STDIN_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        int in = -1;
        if (terminal) {
            openpty(&master_, &in, nullptr, nullptr, nullptr);
        } else {
            in = open("/dev/null", O_RDONLY);
        }
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, STDIN_FILENO);
        dup2(err, STDERR_FILENO);
        close(in);
        close(err);
    }
    ~Streams() {
        dup2(savedIn_, STDIN_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedIn_);
        close(savedErr_);
        if (master_ >= 0) close(master_);
    }

private:
    int savedIn_, savedErr_, master_ = -1;
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The texts of a window's children, one line each.
std::string ChildTexts(HWND hwnd) {
    std::string texts;
    for (HWND c = WinQueryWindow(hwnd, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
        char text[512] = "";
        WinQueryWindowText(c, sizeof text, text);
        texts += std::string(text) + "\n";
    }
    return texts;
}

using UnsavedChoice = AppScenario;

TEST_F(UnsavedChoice, IsSaidOnStderrAndInABoxWhereNoTerminalShowsIt) {
    pm::host::SetWarningSink(SayWarning);  // as the program's main has it
    const std::string config = (dir_ / "config").string(), profile = Profile().string();
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"a file where the configuration folder goes", [&] { std::ofstream(config) << ""; },
         "the settings are not saved: " + config + " is not a folder"},
        {"a folder where the profile goes", [&] { std::filesystem::create_directories(profile); },
         "profile " + profile + ": not a regular file; left as it is"},
        // met only when the profile closes and its writes go to the file
        {"a folder where the save's temporary file goes",
         [&] { std::filesystem::create_directories(profile + ".tmp"); },
         "profile " + profile + ": not saved: cannot remove the old " + profile + ".tmp: Is a directory"},
    };
    for (const auto& c : cases) {
        c.plant();
        for (bool terminal : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (terminal ? ", on a terminal" : ", from the desktop"));
            std::string texts;
            int status = -1;
            {
                Streams streams(terminal, dir_ / "stderr");
                Start(320, 240);
                PastAbout();
                Key(VK_ESC);
                if (!terminal) {
                    const HWND box = WinQueryActiveWindow(HWND_DESKTOP);
                    EXPECT_NE(box, pPrgData->hwndFrame);
                    texts = ChildTexts(box);
                    Key(VK_NEWLINE);
                }
                status = Finish();  // on a terminal it ends with nothing more to press
            }
            EXPECT_EQ(status, 0);
            // The platform tells a problem once per process: in the first run here.
            if (!terminal) {
                EXPECT_NE(ReadAll(dir_ / "stderr").find("kaldovir: warning: " + c.reason + "\n"), std::string::npos)
                    << ReadAll(dir_ / "stderr");
                EXPECT_NE(texts.find("\nThe background and pattern you chose could not be saved:\n" + c.reason + "\n"),
                          std::string::npos)
                    << texts;
            }
        }
        std::filesystem::remove_all(config);
    }
    pm::host::SetWarningSink(nullptr);
}

}  // namespace
