// One instrument operation at a time, and what the running one is doing (the operation mode).
// The download, settings and calibration commands share one gate, owned by MainOperations.
#pragma once

#include "link/LinkOperations.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace operations {

// What the program is doing with the instrument. The progress window takes its texts from the
// mode it is loaded with; the Instruments page's failed-span rows and the FRAM dump command
// look for a running span calibration. The numbers are the progress window's.
enum class OperationMode : int32_t {
    Idle = 0,
    MemoryTransfer = 1,  // the log memory image or the FRAM dump list
    ZeroCalibration = 3,
    SpanCalibration = 4,
    CompleteDownload = 5,
    Automatic = 6,
    WritingFile = 8,  // a view written to a file
};

class OperationGate {
public:
    // `link`: the link the operations run on; each operation that takes the gate starts it
    // without the cause of the last one's failure.
    explicit OperationGate(LinkOperations* link = nullptr) : link_(link) {}

    bool Running() const { return running_; }
    OperationMode Mode() const { return mode_; }

    // `action` runs once, as soon as the operation that holds the gate now has ended (a later
    // request replaces an earlier one that has not run yet).
    void WhenFree(std::function<void()> action) { whenFree_ = std::move(action); }

    // Takes the gate for the life of the scope; Taken() is false when it was already taken.
    class Scope {
    public:
        explicit Scope(OperationGate& gate) : gate_(gate), taken_(!gate.running_)
        {
            if (!taken_)
                return;
            gate_.running_ = true;
            if (gate_.link_)
                gate_.link_->ForgetFailure();
        }
        ~Scope()
        {
            if (!taken_)
                return;
            gate_.running_ = false;
            if (gate_.whenFree_)
                std::exchange(gate_.whenFree_, nullptr)();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool Taken() const { return taken_; }

    private:
        OperationGate& gate_;
        bool taken_;
    };

    // Sets the mode for the life of the scope (or until End) and then gives the one before
    // back, so a step run inside an operation (the log download inside the complete download)
    // leaves the outer operation's mode as it found it.
    class ModeScope {
    public:
        ModeScope(OperationGate& gate, OperationMode mode) : gate_(gate), previous_(std::exchange(gate.mode_, mode)) {}
        ~ModeScope() { End(); }
        ModeScope(const ModeScope&) = delete;
        ModeScope& operator=(const ModeScope&) = delete;
        // Gives the mode before back now (once).
        void End()
        {
            if (ended_)
                return;
            ended_ = true;
            gate_.mode_ = previous_;
        }

    private:
        OperationGate& gate_;
        OperationMode previous_;
        bool ended_ = false;
    };

private:
    LinkOperations* link_ = nullptr;
    bool running_ = false;
    OperationMode mode_ = OperationMode::Idle;
    std::function<void()> whenFree_;
};

}  // namespace operations
