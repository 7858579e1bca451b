/*
 * Exercises the PPS layer from text to process behaviour: the decoder and encoder, plain objects
 * and control channels opened by their /pps names, and the handling of termination signals. Object
 * names map to files below the test's PPS root, so the tests write those files directly and then
 * watch the open descriptor through ionotify, pps_select and pps_read. The signal tests run in
 * forked children, because success there means that the process ends; each child reports its
 * progress over a pipe and the parent checks both the steps and the exit status.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SystemTestEnvironment.h"
#include "compat/pps/Pps.h"

using QvTest::Paths;

TEST(PpsDecoder, AttributesEncodingsAndErrors) {
    char text[] = "@navigator\nmsg::windowState\ndat::fullscreen,grp1\nn:n:42\nb:b:true\nbad line\nn:n:43\r\n";
    pps_decoder_t decoder;
    EXPECT_EQ(pps_decoder_initialize(&decoder, nullptr), PPS_DECODER_OK);
    // The line without a colon makes the parse report an error, yet the attributes before and
    // after it remain readable, as the checks below show. The carriage return after 43 does not
    // spoil the number.
    EXPECT_EQ(pps_decoder_parse_pps_str(&decoder, text), PPS_DECODER_PARSE_ERROR);
    const char* value = nullptr;
    EXPECT_EQ(pps_decoder_get_string(&decoder, "msg", &value), PPS_DECODER_NOT_FOUND);  // not yet inside
    EXPECT_EQ(pps_decoder_push(&decoder, "other"), PPS_DECODER_NOT_FOUND);
    // Parsing leaves the decoder at the root. A null name enters the object whatever it is called,
    // while "other" fails because the object is named navigator.
    EXPECT_EQ(pps_decoder_push(&decoder, nullptr), PPS_DECODER_OK);
    EXPECT_EQ(pps_decoder_get_string(&decoder, "msg", &value), PPS_DECODER_OK);
    EXPECT_STREQ(value, "windowState");
    EXPECT_EQ(pps_decoder_get_string(&decoder, "dat", &value), PPS_DECODER_OK);
    EXPECT_STREQ(value, "fullscreen,grp1");
    int number = 0;
    EXPECT_EQ(pps_decoder_get_int(&decoder, "n", &number), PPS_DECODER_OK);
    EXPECT_EQ(number, 43);  // the last value of a repeated attribute
    EXPECT_EQ(pps_decoder_get_string(&decoder, "n", &value), PPS_DECODER_WRONG_TYPE);
    // The two mismatches differ: a numeric attribute read as a string is the wrong type, but text
    // without an encoding is tried as a number and fails to convert.
    EXPECT_EQ(pps_decoder_get_int(&decoder, "msg", &number), PPS_DECODER_CONVERSION_FAILED);
    bool flag = false;
    EXPECT_EQ(pps_decoder_get_bool(&decoder, "b", &flag), PPS_DECODER_OK);
    EXPECT_TRUE(flag);
    EXPECT_EQ(pps_decoder_type(&decoder, "b"), PPS_TYPE_BOOL);
    EXPECT_EQ(pps_decoder_get_string(&decoder, "absent", &value), PPS_DECODER_NOT_FOUND);
    EXPECT_EQ(pps_decoder_pop(&decoder), PPS_DECODER_OK);
    // One push allows one pop; the second finds the decoder at the root.
    EXPECT_EQ(pps_decoder_pop(&decoder), PPS_DECODER_POP_AT_ROOT);

    // More attributes than the record holds: the first ones are kept and the overflow is reported.
    std::string many;
    for (int i = 0; i < kPpsDecoderMaxAttributes + 6; ++i)
        many += "a" + std::to_string(i) + ":n:" + std::to_string(i) + "\n";
    EXPECT_EQ(pps_decoder_parse_pps_str(&decoder, &many[0]), PPS_DECODER_NO_MEM);
    pps_decoder_push(&decoder, nullptr);
    // Values equal their index, so a63 is the last attribute that fits and a64 the first one
    // dropped.
    EXPECT_EQ(pps_decoder_get_int(&decoder, "a63", &number), PPS_DECODER_OK);
    EXPECT_EQ(pps_decoder_get_int(&decoder, "a64", &number), PPS_DECODER_NOT_FOUND);
    // 99999999999 is above 2147483647, the largest 32-bit int, so the read must fail and not hand
    // back a truncated number.
    char huge[] = "n:n:99999999999\n";
    pps_decoder_parse_pps_str(&decoder, huge);
    pps_decoder_push(&decoder, nullptr);
    EXPECT_EQ(pps_decoder_get_int(&decoder, "n", &number), PPS_DECODER_CONVERSION_FAILED);
    pps_decoder_cleanup(&decoder);
}

TEST(PpsEncoder, LinesAndRefusals) {
    pps_encoder_t encoder;
    pps_encoder_initialize(&encoder, false);
    EXPECT_EQ(pps_encoder_add_string(&encoder, "msg", "invoke"), PPS_ENCODER_OK);
    EXPECT_EQ(pps_encoder_add_int(&encoder, "dat", -90), PPS_ENCODER_OK);
    // Written as it is, this value would put a second line, msg::exit, into the output, so a line
    // break in a value is refused. A colon in a name is refused too, since the colon ends the
    // name.
    EXPECT_EQ(pps_encoder_add_string(&encoder, "x", "a\nmsg::exit"), PPS_ENCODER_BAD_VALUE);
    EXPECT_EQ(pps_encoder_add_string(&encoder, "a:b", "v"), PPS_ENCODER_BAD_NAME);
    EXPECT_EQ(pps_encoder_add_string(&encoder, "big", std::string(3000, 'x').c_str()), PPS_ENCODER_NO_MEM);
    // The three refused calls must leave no partial text behind. The two accepted lines take 12
    // and 10 bytes with their line ends, which gives the length of 22.
    EXPECT_STREQ(pps_encoder_buffer(&encoder), "msg::invoke\ndat:n:-90\n");
    EXPECT_EQ(pps_encoder_length(&encoder), 22);
    pps_encoder_reset(&encoder);
    EXPECT_EQ(pps_encoder_length(&encoder), 0);
    pps_encoder_cleanup(&encoder);
}

TEST(PpsObjects, PlainObjectsHaveNewsWhenTheyChange) {
    const std::string path = Paths().ppsRoot + "/pps/services/power/battery";
    QvTest::WriteFile(path, "");
    int fd = pps_open("/pps/services/power/battery", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), 0);  // empty: nothing yet
    QvTest::WriteFile(path, "@battery\nStateOfCharge:n:55\n");
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), _NOTIFY_COND_INPUT);
    char buffer[64];
    // Reading marks the present content as seen, so the next poll reports nothing until the file
    // changes again.
    ssize_t count = pps_read(fd, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer, count > 0 ? count : 0), "@battery\nStateOfCharge:n:55\n");
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), 0);
    QvTest::WriteFile(path, "@battery\nStateOfCharge:n:7\n");
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), _NOTIFY_COND_INPUT);
    EXPECT_EQ(pps_read(fd, buffer, 5), 5);  // bounded by the caller
    pps_close(fd);
    // After the close the descriptor number is no longer known as an object, so both the poll and
    // the read fail.
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), -1);  // not an open object
    EXPECT_EQ(pps_read(fd, buffer, sizeof(buffer)), -1);

    // Names outside /pps and names that climb out with ".." are refused, and a read-only open does
    // not create an absent object.
    EXPECT_EQ(pps_open("/etc/passwd", O_RDONLY), -1);
    EXPECT_EQ(pps_open("/pps/../../etc/passwd", O_RDONLY), -1);
    EXPECT_EQ(pps_open("/pps/services/absent", O_RDONLY), -1);
}

TEST(PpsObjects, ChannelsHandOutOneChangeAtATime) {
    int fd = pps_open("/pps/test/a/control", O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), 0);
    const std::string fifo = Paths().ppsRoot + "/pps/test/a/control";
    // No one made this FIFO beforehand: the pps_open above did. It also has to be open already,
    // because a non-blocking, write-only open of a FIFO fails while there is no reader.
    int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // All of this arrives in one write and must be split again. Blank lines are skipped, and a new
    // msg or @ line starts the next change, except that a msg directly after its @ line belongs to
    // the same change.
    const std::string text = "\n\nmsg::a\n\nmsg::b\ndat::1\n@obj\nmsg::c\nmsg::d\n" + std::string(100, 'x') + "\n";
    ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(writer);
    // Each read asks for exactly the expected length. The last change is longer than its 11 bytes,
    // so it is cut after four x characters, and the rest is discarded: the poll after the loop
    // finds nothing.
    const char* expected[] = {"msg::a\n", "msg::b\ndat::1\n", "@obj\nmsg::c\n", "msg::d\nxxxx"};
    char buffer[64];
    for (const char* change : expected) {
        EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), _NOTIFY_COND_INPUT);
        fd_set set;
        // select overwrites the set it is given, so it is built afresh for each change. The zero
        // timeout demands that the change is ready now.
        FD_ZERO(&set);
        FD_SET(fd, &set);
        struct timeval zero = {0, 0};
        EXPECT_EQ(pps_select(fd + 1, &set, nullptr, nullptr, &zero), 1);
        ssize_t count = pps_read(fd, buffer, strlen(change));
        EXPECT_EQ(std::string(buffer, count > 0 ? count : 0), change);
    }
    EXPECT_EQ(ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr), 0);
    EXPECT_EQ(pps_write(fd, "res::x\n", 7), 7);
    // Writes go to a separate .out file next to the FIFO, so the program does not read back its
    // own replies.
    EXPECT_EQ(QvTest::ReadFile(fifo + ".out"), "res::x\n");
    pps_close(fd);
}

// A child process running body, which reports to the parent through fd (one byte per step) and never returns.
struct Child {
    // The pipe is made before the fork so that both processes have it. Each side closes the end it
    // does not use; if the parent kept the write end, its read would never see the end of the pipe
    // after a child died early.
    Child(void (*body)(int fd, int signal), int signal, const char* expectedSteps) : steps(expectedSteps) {
        int report[2];
        if (pipe(report) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(report[0]);
            body(report[1], signal);
            // Status 99 marks a body that returned. _exit skips the exit handlers and buffered
            // output copied from the test program.
            _exit(99);
        }
        close(report[1]);
        fd = report[0];
    }
    // How the child ended: its exit status, 128 + the signal that ended it, or -1 when it still ran after the
    // deadline (it is killed then).
    int End(double seconds) {
        // Steps are collected first, and a child that dies early ends the loop by closing the
        // pipe, which shows up as a mismatch. The deadline starts only after that.
        std::string seen;
        char step = 0;
        while (seen.size() < steps.size() && read(fd, &step, 1) == 1) seen += step;
        close(fd);
        EXPECT_EQ(seen, steps);
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // The killed child is still waited for, so that it does not remain as a zombie.
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A child ended directly by SIGTERM would give 128 + 15 = 143, which keeps that apart from
        // a clean 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid = -1;
    int fd = -1;
    std::string steps;
};

void Step(int fd, char step) {
    if (write(fd, &step, 1) != 1) _exit(98);
}

// The signal becomes the exit message of this process's own channel; a program that never acts on it still ends.
void ExitMessageThenIgnored(int fd, int signal) {
    int channel = pps_open("/pps/services/navigator/control", O_RDWR);
    if (channel < 0) _exit(10);
    char buffer[64];
    while (ionotify(channel, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr) > 0) pps_read(channel, buffer, 64);
    // The channel was drained just before, so whatever turns up next was caused by this signal.
    // The distinct exit codes from 10 to 12 tell which stage failed.
    raise(signal);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(channel, &set);
    struct timeval wait = {5, 0};
    if (pps_select(channel + 1, &set, nullptr, nullptr, &wait) != 1 || !FD_ISSET(channel, &set)) _exit(11);
    ssize_t count = pps_read(channel, buffer, sizeof(buffer));
    if (std::string(buffer, count > 0 ? size_t(count) : 0) != "msg::exit\n") _exit(12);
    // Tells the parent that the message was read. From here on the child does nothing, so it can
    // only end with 0 if something other than this body ends it.
    Step(fd, 'm');
    for (;;) pause();
}

// With no navigator channel left open there is no one to ask: the process ends at once.
void NoChannelOpen(int fd, int signal) {
    int channel = pps_open("/pps/services/navigator/control", O_RDWR);
    if (channel < 0) _exit(10);
    pps_close(channel);
    // The step is sent before the signal, since nothing after the raise is expected to run.
    Step(fd, 'c');
    raise(signal);
    _exit(13);  // not reached
}

// A second signal does not wait for the main loop.
void SecondSignal(int fd, int signal) {
    // The descriptor is left open on purpose: with a channel open, the first signal returns to
    // this code and the step gets written, and the second one must end the process.
    if (pps_open("/pps/services/navigator/control", O_RDWR) < 0) _exit(10);
    raise(signal);
    Step(fd, '1');
    raise(signal);
    _exit(13);  // not reached
}

TEST(PpsObjects, TerminationSignalsEndTheProcessThatReceivedThemWithStatusZero) {
    // All at once: the ones that ignore the exit message each wait out the same few seconds.
    std::vector<std::unique_ptr<Child>> children;
    // Three signals with three bodies make nine children, all forked before the first End is
    // called.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        children.push_back(std::make_unique<Child>(ExitMessageThenIgnored, signal, "m"));
        children.push_back(std::make_unique<Child>(NoChannelOpen, signal, "c"));
        children.push_back(std::make_unique<Child>(SecondSignal, signal, "1"));
    }
    for (auto& child : children) EXPECT_EQ(child->End(30.0), 0) << "steps " << child->steps;
}
