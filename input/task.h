// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>
#include <utility>

// The page's compiler has coroutines, but its library keeps them under std::experimental;
// the names are the same.
#if __has_include(<coroutine>)
#include <coroutine>
namespace mapedit::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace mapedit::coro
#else
#include <experimental/coroutine>
namespace mapedit::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace mapedit::coro
#endif

namespace mapedit {

// A step of the editor that may wait for input: a coroutine that starts when it is awaited (or
// started), and hands its result or its exception to the one that awaited it. A wait for input
// suspends the whole chain of them at once, so that the host gets control back with the screen
// drawn, and resumes it with the next event; the screens keep the flow of a blocking loop.
template <class T = void>
class [[nodiscard]] Task;

namespace task_detail {

struct PromiseBase {
  coro::coroutine_handle<> continuation;
  std::exception_ptr error;
  // Whether it runs inside the await that started it, which then goes on by itself.
  bool startedInline = false;

  coro::suspend_always initial_suspend() noexcept { return {}; }
  // One that ends without having waited returns to the await that started it; one that waited
  // for input resumes the one that awaited it. (No symmetric transfer: the page's WebAssembly
  // has no tail calls, and the stack then grows only with the chain's depth.)
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(coro::coroutine_handle<Promise> done) noexcept {
      PromiseBase& promise = done.promise();
      if (promise.startedInline || !promise.continuation) return;
      // The one resumed may destroy this frame: nothing of it is touched after.
      coro::coroutine_handle<> next = promise.continuation;
      next.resume();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
  void rethrow() const {
    if (error) std::rethrow_exception(error);
  }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
  T take() {
    rethrow();
    return std::move(*value);
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() const { rethrow(); }
};

}  // namespace task_detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = task_detail::Promise<T>;
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) noexcept : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { destroy(); }

  // Awaited, it runs until it ends, however often it waits for input on the way.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<> awaiting) noexcept {
    promise_type& promise = handle_.promise();
    promise.continuation = awaiting;
    promise.startedInline = true;
    handle_.resume();
    promise.startedInline = false;
    // Not done: it waits for input, and resumes the awaiting one when it ends.
    return !handle_.done();
  }
  T await_resume() { return handle_.promise().take(); }

  // For the one that drives a chain from outside: runs it until it first waits or ends.
  void start() { handle_.resume(); }
  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return handle_ && handle_.done(); }
  // Once done: the result, or what it threw.
  T result() { return handle_.promise().take(); }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

namespace task_detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(coro::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(coro::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace task_detail

}  // namespace mapedit
