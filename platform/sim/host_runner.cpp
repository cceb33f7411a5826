// The host build of the viewer as a Runner. The viewer runs on a stack of its
// own (ucontext); each pc:: service that finds no input waiting swaps back to
// run(), and the next run() swaps in again where the program stopped.
#include "host_runner.h"

#include <ucontext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_switch.h"
#include "image.h"
#include "viewer.h"

const uint8_t* hostDocument = nullptr;

namespace sim {

namespace {

constexpr size_t kStackBytes = 512 * 1024;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "sim::HostRunner: %s\n", what);
    std::abort();
}

// The image blocks that no run writes, as they were before the first run.
uint8_t helpAtLoad[sizeof helpBoxText];
uint8_t textsAtLoad[sizeof texts];
bool loadValuesSaved = false;

void entry() { runViewer(); }

}  // namespace

// What the switches need of the live runner (HostRunner::Context is private).
struct HostContext {
    ucontext_t runner{}, program{};
    std::unique_ptr<char[]> stack{new char[kStackBytes]};
    bool inRun = false;
    bool finished = false;
    Stop stop = Stop::Waiting;
    std::string detail;
    uint8_t psp[256] = {};
};
struct HostRunner::Context : HostContext {};

namespace {
// The one live runner (the viewer's state is global) and its machine.
HostContext* live = nullptr;
Machine* liveMachine = nullptr;

HostContext& running() {
    if (!live || !live->inRun) die("a pc:: service was called outside run()");
    return *live;
}

[[noreturn]] void finish(Stop stop, const char* detail) {
    HostContext& context = running();
    context.finished = true;
    context.stop = stop;
    context.detail = detail;
    swapcontext(&context.program, &context.runner);
    die("a finished program was resumed");
}

// The PSP as DOS builds it: INT 20h at 0, the command tail at 80h (length
// byte, the text, CR).
void buildPsp(uint8_t* psp, const std::string& tail) {
    psp[0x00] = 0xCD;
    psp[0x01] = 0x20;
    psp[0x02] = 0x00;  // top of memory: 9FFFh
    psp[0x03] = 0xA0;
    for (int fcb : {0x5C, 0x6C}) std::memset(psp + fcb + 1, ' ', 11);
    const size_t length = tail.size() < 126 ? tail.size() : 126;
    psp[0x80] = uint8_t(length);
    std::memcpy(psp + 0x81, tail.data(), length);
    psp[0x81 + length] = 0x0D;
}
}  // namespace

HostRunner::HostRunner(Machine& machine, std::vector<uint8_t> day)
    : machine_(machine), day_(std::move(day)), context_(new Context) {
    if (live) die("only one HostRunner may be live at a time");
    if (day_.size() < sizeof(ImageHeader)) die("the day blob is shorter than its ImageHeader");
    live = context_.get();
    liveMachine = &machine_;

    if (!loadValuesSaved) {
        std::memcpy(helpAtLoad, &helpBoxText, sizeof helpAtLoad);
        std::memcpy(textsAtLoad, &texts, sizeof textsAtLoad);
        loadValuesSaved = true;
    }
    std::memcpy(&imageHeader, day_.data(), sizeof(ImageHeader));
    std::memcpy(&helpBoxText, helpAtLoad, sizeof helpAtLoad);
    std::memcpy(&texts, textsAtLoad, sizeof textsAtLoad);
    state = kInitialViewState;
    hostDocument = day_.data() + sizeof(ImageHeader);
    buildPsp(context_->psp, machine_.config().commandTail);

    Context& context = *context_;
    getcontext(&context.program);
    context.program.uc_stack.ss_sp = context.stack.get();
    context.program.uc_stack.ss_size = kStackBytes;
    context.program.uc_link = nullptr;  // runViewer never returns
    makecontext(&context.program, entry, 0);
}

HostRunner::~HostRunner() {
    // A program that has not ended is simply dropped with its stack: nothing
    // on it needs destroying.
    if (live == context_.get()) {
        live = nullptr;
        liveMachine = nullptr;
    }
}

RunResult HostRunner::run() {
    Context& context = *context_;
    if (!context.finished) {
        machine_.clearWaiting();
        context.inRun = true;
        swapcontext(&context.runner, &context.program);
        context.inRun = false;
    }
    RunResult result;
    result.stop = context.finished ? context.stop : Stop::Waiting;
    result.detail = context.detail;
    return result;
}

Machine& currentMachine() {
    if (!liveMachine) die("currentMachine() without a live HostRunner");
    return *liveMachine;
}

namespace host {
void handBack() {
    HostContext& context = running();
    swapcontext(&context.program, &context.runner);
}
void endRun() { finish(Stop::Exited, ""); }
void fault(const char* detail) { finish(Stop::Fault, detail); }
uint8_t* psp() { return running().psp; }
}  // namespace host

}  // namespace sim
