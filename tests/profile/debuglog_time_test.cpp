// The log's time stamp is the local time of day, not UTC.
#include <ctime>

#include "core/debuglog.h"
#include "folder_fixture.h"

namespace {

std::string LocalStamp(time_t t) {
    struct tm local = {};
    localtime_r(&t, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

class DebugLogTime : public InFreshFolder {
protected:
    void SetUp() override {
        InFreshFolder::SetUp();
        // Copied at once, since setenv below may overwrite the string that getenv points to.
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz, hadTz_ = true;
        setenv("TZ", "KLD-05:45", 1);  // 5 h 45 min east of UTC: no whole-hour slip hides
        // localtime_r need not look at TZ itself, so the change has to be announced.
        tzset();
    }
    void TearDown() override {
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        InFreshFolder::TearDown();
    }
    std::string oldTz_;
    bool hadTz_ = false;
};

TEST_F(DebugLogTime, StampIsTheLocalTimeOfDay) {
    record_.fDebug = 1;
    const time_t before = time(nullptr);
    debuginfo("now");
    const time_t after = time(nullptr);
    const std::string stamp = ReadAll("kaldovir.dbg").substr(0, 8);
    // The clock may tick between the first reading and the entry, so the second before and the
    // second after both count as right.
    EXPECT_TRUE(stamp == LocalStamp(before) || stamp == LocalStamp(after))
        << stamp << ", local time " << LocalStamp(before);
}

}  // namespace
