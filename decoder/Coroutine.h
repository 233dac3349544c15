// A stackful coroutine on the calling thread: resume() runs the body on its
// own stack until the body calls suspend() or returns, then returns to the
// caller. This lets a decoder that pulls its samples one at a time be fed
// blocks by a caller that pushes them: the pull that finds no sample left
// suspends, and the next push resumes it where it stood. Everything runs on
// one thread, in turn, so the body may call the caller's window as it would
// without the coroutine. An exception that leaves the body is raised again
// by the resume() that was running it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

class Coroutine {
  public:
    explicit Coroutine(std::function<void()> body);
    // A body still suspended must have been run to its end by its owner first.
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    // Runs the body until it suspends or ends; nothing once it has ended.
    void resume();
    // From inside the body: back to the resume() that runs it.
    void suspend();
    bool started() const { return started_; }
    bool running() const { return running_; }
    bool ended() const { return ended_; }

  private:
    struct Contexts;
    static void Enter(unsigned low, unsigned high);
    void switchIn();
    void switchOut(bool last);

    std::function<void()> body_;
    std::unique_ptr<Contexts> contexts_;
    void* stack_ = nullptr;
    bool started_ = false;
    bool running_ = false;
    bool ended_ = false;
    std::exception_ptr failure_;
};
