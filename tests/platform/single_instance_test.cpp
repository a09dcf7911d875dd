/*
 * Checks the per-name lock that tells a program's first start from later ones, and the socket
 * through which a later start asks the first to show its window. It also checks
 * PrivateRuntimeFolder, which picks a private folder. Each test uses its own temporary folder, so
 * locks and sockets of different tests do not meet.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "support/fixtures.h"

namespace korvane::platform {
namespace {

TEST(SingleInstance, TheFirstStartHoldsTheLockAndLaterStartsDoNot) {
    test::TemporaryFolder folder;
    SingleInstance first(folder.Path(), "korvane");
    SingleInstance second(folder.Path(), "korvane");
    EXPECT_TRUE(first.IsFirst());
    // The second start finds the lock held while first is alive.
    EXPECT_FALSE(second.IsFirst());
    // Another program's name is another lock.
    EXPECT_TRUE(SingleInstance(folder.Path(), "other").IsFirst());
}

TEST(SingleInstance, TheLockIsFreeOnceTheFirstHasGone) {
    test::TemporaryFolder folder;
    { SingleInstance first(folder.Path(), "korvane"); }
    // first was destroyed in the block above, so the lock is free again.
    EXPECT_TRUE(SingleInstance(folder.Path(), "korvane").IsFirst());
}

TEST(SingleInstance, ALaterStartIsAnsweredOnlyWhileTheFirstListensAndShows) {
    struct Case {
        const char* what;
        bool listening;
        bool shows;  // what the first's window answers
        bool answered;
    };
    const Case cases[] = {
        {"listening and showing", true, true, true},
        {"window not made yet", false, true, false},
        {"window refuses", true, false, false},
    };
    for (const Case& check : cases) {
        test::TemporaryFolder folder;
        SingleInstance first(folder.Path(), "korvane");
        std::atomic<int> requests = 0;
        if (check.listening) {
            // The callback runs once for each later start that asks, and its result is the answer
            // that start gets.
            ASSERT_TRUE(first.Listen([&] {
                ++requests;
                return check.shows;
            })) << check.what;
        }
        const SingleInstance second(folder.Path(), "korvane");
        // Without a listener, the ask fails and no request is counted. With a refusing window, the
        // request is counted but the answer is false.
        EXPECT_EQ(second.AskFirstToShow(5000), check.answered) << check.what;
        EXPECT_EQ(requests.load(), check.listening ? 1 : 0) << check.what;
    }
}

TEST(SingleInstance, EveryLaterStartIsAnsweredAndTheSocketGoesWithTheFirst) {
    test::TemporaryFolder folder;
    std::atomic<int> requests = 0;
    {
        SingleInstance first(folder.Path(), "korvane");
        // The callback counts each request and answers true.
        ASSERT_TRUE(first.Listen([&] { return ++requests > 0; }));
        for (int start = 0; start < 3; ++start) {
            EXPECT_TRUE(SingleInstance(folder.Path(), "korvane").AskFirstToShow(5000)) << start;
        }
        // A later start cannot listen in the first one's place.
        EXPECT_FALSE(SingleInstance(folder.Path(), "korvane").Listen([] { return true; }));
    }
    EXPECT_EQ(requests.load(), 3);
    // Destroying the first removes korvane.socket, so a later ask finds no one to answer.
    EXPECT_NE(::access(folder.Join("korvane.socket").c_str(), F_OK), 0);
    EXPECT_FALSE(SingleInstance(folder.Path(), "korvane").AskFirstToShow(5000));
}

TEST(SingleInstance, ASocketLeftByAKilledInstanceIsReplaced) {
    test::TemporaryFolder folder;
    test::WriteWholeFile(folder.Join("korvane.socket"), {'x'});
    SingleInstance first(folder.Path(), "korvane");
    // A regular file already at the socket path does not stop Listen: it is replaced by a working
    // socket.
    ASSERT_TRUE(first.Listen([] { return true; }));
    EXPECT_TRUE(SingleInstance(folder.Path(), "korvane").AskFirstToShow(5000));
}

TEST(PrivateRuntimeFolder, TakesTheSessionsFolderElseAPrivateOneOfTheUser) {
    test::TemporaryFolder parent;
    const std::string own = parent.Join("korvane-" + std::to_string(::getuid()));
    // A session folder, when given, is returned as it is. With an empty one, the fallback
    // parent/korvane-<uid> is made with mode 0700.
    EXPECT_EQ(PrivateRuntimeFolder("/run/user/7", parent.Path()), "/run/user/7");
    EXPECT_EQ(PrivateRuntimeFolder("", parent.Path()), own);
    struct stat status {};
    ASSERT_EQ(::lstat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Made once, then found again.
    EXPECT_EQ(PrivateRuntimeFolder("", parent.Path()), own);
}

TEST(PrivateRuntimeFolder, RefusesAFallbackOthersCouldStandIn) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& path);
    };
    // mkdir alone would be cut down by the umask, so the first case sets 0777 with chmod after it.
    const Case cases[] = {
        {"open to everyone",
         [](const std::string& path) {
             ::mkdir(path.c_str(), 0700);
             ::chmod(path.c_str(), 0777);
         }},
        {"a link to another folder",
         [](const std::string& path) { ::symlink("/tmp", path.c_str()); }},
        {"a plain file", [](const std::string& path) { test::WriteWholeFile(path, {'x'}); }},
    };
    for (const Case& check : cases) {
        test::TemporaryFolder parent;
        check.plant(parent.Join("korvane-" + std::to_string(::getuid())));
        // Each of the three plants makes the fallback refused, and an empty string is returned
        // instead of a path.
        EXPECT_EQ(PrivateRuntimeFolder("", parent.Path()), "") << check.what;
    }
}

}  // namespace
}  // namespace korvane::platform
