// Runs the device emulator by hand: devsim [--port N] [--tag TEXT] [--verbose] [--vanish-at T,G,I]
// [--controls] [--system-answer-bytes P,C]
// --verbose prints each request it handled, the idle polls too, in order, once.
// --controls reads the amplifier's own controls from standard input, one a line: "volume DB"
// (-60..6), "master on|off", "input CODE" (the input type as the record holds it, 0..255: out of
// range too), "level TYPE BYTE" (the stored source level of input type 0..5, as the record holds
// it, out of range too), "system BYTE VALUE" (a byte 0..7 of the master settings, out of range
// too), "mask OUTPUT VALUE" (output 1..8's mixer switch mask, byte 279), "late T G I MS" (the
// answer to the next request of frame type T, group G and index I leaves MS ms late, as on a slow
// WIFI link).
// --vanish-at: the device goes away (answers nothing more) at the first request of frame type T,
// group G and index I (numbers, 0x for hex), e.g. 0xA1,4,2 in the middle of a preset's writes.
// --system-answer-bytes: every system answer (the firmware's aside) leaves with preset byte P (the
// name's keeps its own) and byte 9 C, as through a relay that rewrites the bytes the device does not
// echo; -1 keeps the request's.
// The program then connects to 127.0.0.1 on that port (8899 unless told otherwise; 0 picks a free one).
#include "DeviceEmulator.h"
#include "DevsimRequestLog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <functional>
#include <thread>

namespace {
constexpr const char* kControlsUsage = "devsim: volume DB | master on|off | input CODE | level TYPE BYTE | "
                                       "system BYTE VALUE | mask OUTPUT VALUE | "
                                       "late T G I MS\n";

// The amplifier's own controls, typed by hand: they change the device under the program.
void ReadControls(CDeviceEmulator& emulator) {
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        DevsimFault late;
        late.kind = DevsimFaultKind::LateAnswer;
        if (std::sscanf(line, "late %i %i %i %i", &late.type, &late.group, &late.index, &late.delayMs) == 4 &&
            late.delayMs > 0 && late.delayMs <= 60000) {
            emulator.InjectFault(late);
            continue;
        }
        char what[16] = {};
        char arg[16] = {};
        int stored = -1;
        if (std::sscanf(line, "%15s %15s %d", what, arg, &stored) < 2) {
            std::fprintf(stderr, "%s", kControlsUsage);
            continue;
        }
        const std::string w = what;
        const int n = std::atoi(arg);
        if (w == "volume" && n >= -60 && n <= 6)
            emulator.ModifyState([n](DeviceState& s) { s.systemData.masterVolume.Set(n + 60); });
        else if (w == "master" && (std::strcmp(arg, "on") == 0 || std::strcmp(arg, "off") == 0))
            emulator.ModifyState([arg](DeviceState& s) { s.systemData.masterOn = arg[1] == 'n' ? 1 : 0; });
        else if (w == "input" && n >= 0 && n <= 255)
            emulator.ModifyState([n](DeviceState& s) { s.sourceSet.inputType = static_cast<BYTE>(n); });
        else if (w == "level" && n >= 0 && n < NUM_INPUT_TYPES && stored >= 0 && stored <= 255)
            emulator.ModifyState(
                [n, stored](DeviceState& s) { s.sourceSet.sourceLevel[n] = static_cast<BYTE>(stored); });
        else if (w == "system" && n >= 0 && n < static_cast<int>(sizeof(SystemDataRecord)) && stored >= 0 &&
                 stored <= 255)
            emulator.ModifyState(
                [n, stored](DeviceState& s) { RecordBytes(s.systemData)[n] = static_cast<BYTE>(stored); });
        else if (w == "mask" && n >= 1 && n <= NUM_OUTPUTS && stored >= 0 && stored <= 255)
            emulator.ModifyState(
                [n, stored](DeviceState& s) { s.live.outputs[n - 1].mix2[7] = static_cast<BYTE>(stored); });
        else
            std::fprintf(stderr, "%s", kControlsUsage);
    }
}
} // namespace

int main(int argc, char** argv) {
    long port = 8899;
    bool verbose = false;
    std::string tag;
    DevsimFault vanish;
    vanish.kind = DevsimFaultKind::Vanish;
    bool vanishAt = false;
    bool controls = false;
    int answerPreset = -1;
    int answerChunk = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            port = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--tag" && i + 1 < argc) {
            tag = argv[++i];
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--controls") {
            controls = true;
        } else if (a == "--vanish-at" && i + 1 < argc &&
                   std::sscanf(argv[++i], "%i,%i,%i", &vanish.type, &vanish.group, &vanish.index) == 3) {
            vanishAt = true;
        } else if (a == "--system-answer-bytes" && i + 1 < argc &&
                   std::sscanf(argv[++i], "%i,%i", &answerPreset, &answerChunk) == 2 && answerPreset >= -1 &&
                   answerPreset <= 255 && answerChunk >= -1 && answerChunk <= 255) {
        } else {
            std::fprintf(
                stderr,
                "usage: devsim [--port N] [--tag VERSION] [--verbose] [--vanish-at T,G,I] [--controls] "
                "[--system-answer-bytes P,C]\n");
            return 2;
        }
    }
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "devsim: bad port\n");
        return 2;
    }

    // Signals are taken by sigwait below, not by handlers.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    CDeviceEmulator emulator;
    if (!tag.empty())
        emulator.SetVersionTag(tag);
    if (vanishAt)
        emulator.InjectFault(vanish);
    emulator.SetSystemAnswerBytes(answerPreset, answerChunk);
    if (!emulator.StartTcp(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "devsim: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("devsim listening on 127.0.0.1:%u\n", emulator.GetTcpPort());
    std::fflush(stdout);

    CDevsimRequestLog log(emulator, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (verbose)
        log.Start();
    // Left running at the end: it waits on standard input, and the process ends with it.
    if (controls)
        std::thread(ReadControls, std::ref(emulator)).detach();
    int sig = 0;
    sigwait(&stop, &sig);
    // Served to the end first, so the log lists every request the count below counts.
    emulator.Stop();
    log.Stop();
    auto errors = emulator.GetErrors();
    std::printf("devsim: %zu requests, %zu protocol errors\n", emulator.GetRequestCount(), errors.size());
    return errors.empty() ? 0 : 1;
}
