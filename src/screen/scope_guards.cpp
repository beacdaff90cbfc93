#include "screen/scope_guards.h"

#include <exception>
#include <vector>

#include "screen/colors.h"
#include "screen/input_state.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"

namespace screen {

namespace {

bool Unwinding(int exceptionsAtStart) {
  return std::uncaught_exceptions() > exceptionsAtStart;
}

// Takes whatever lies above `depth` off `stack`, unused.
template <class Entry>
void DropAbove(std::vector<Entry>& stack, size_t depth) {
  if (stack.size() > depth)
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(depth), stack.end());
}

}  // namespace

ColorsGuard::ColorsGuard()
    : depth_(Screen().ColorStack.size()), exceptions_(std::uncaught_exceptions()) {
  PushColors();
}

ColorsGuard::~ColorsGuard() noexcept(false) {
  if (popped_) return;
  if (!Unwinding(exceptions_)) {
    PopColors();
    return;
  }
  // Only when the set pushed here is still there: a pop of an empty stack would raise.
  if (Screen().ColorStack.size() <= depth_) return;
  DropAbove(Screen().ColorStack, depth_ + 1);
  PopColors();
}

void ColorsGuard::Pop() {
  if (popped_) return;
  popped_ = true;
  PopColors();
}

WindowGuard::WindowGuard(int x1, int y1, int x2, int y2)
    : depth_(WindowStackDepth()), exceptions_(std::uncaught_exceptions()) {
  PushWindow(x1, y1, x2, y2);
}

WindowGuard::~WindowGuard() noexcept(false) {
  if (done_) return;
  if (Unwinding(exceptions_)) {
    DropAbove(Screen().WindowStack, depth_);
  } else {
    PopWindow();
  }
}

void WindowGuard::Pop() {
  if (done_) return;
  done_ = true;
  PopWindow();
}

void WindowGuard::Keep() {
  done_ = true;
}

MouseGuard::MouseGuard() : depth_(In().MouseStack.size()), exceptions_(std::uncaught_exceptions()) {
  PushMouse();
}

MouseGuard::~MouseGuard() noexcept(false) {
  if (popped_) return;
  if (!Unwinding(exceptions_)) {
    PopMouse();
    return;
  }
  if (In().MouseStack.size() <= depth_) return;  // PushMouse parked nothing
  // The driver gets its own event routine back; the parked zones go unused.
  ClearMouseZones();
  DropAbove(In().MouseStack, depth_);
}

void MouseGuard::Pop() {
  if (popped_) return;
  popped_ = true;
  PopMouse();
}

}  // namespace screen
