// Scope guards for the three stacks of screen state: the colour set (PushColors), saved
// screen areas (PushWindow) and parked mouse zones (PushMouse). Each pushes when it is made
// and pops once, when Pop is called or its scope ends, whichever comes first.
//
// A scope left by a throw (a fatal error or an ending signal on its way to main, which runs
// the exit procedures next) pops without drawing and without raising: the colours come
// back, a saved area is dropped unrestored so that it cannot paint over the fatal report,
// and the scope's mouse zones are cleared and the parked ones dropped. The stacks are then
// as deep as before the push, for the exit procedures and for whoever catches the throw.
#pragma once

#include <cstddef>

namespace screen {

class ColorsGuard {
 public:
  ColorsGuard();
  // A pop on the ordinary way out may raise 228, as PopColors does.
  ~ColorsGuard() noexcept(false);
  ColorsGuard(const ColorsGuard&) = delete;  // two owners would pop the saved set twice
  ColorsGuard& operator=(const ColorsGuard&) = delete;

  // PopColors now; the end of the scope then does nothing.
  void Pop();

 private:
  size_t depth_;    // the stack's depth before the push
  int exceptions_;  // in flight at construction: more at destruction means a throw
  bool popped_ = false;
};

class WindowGuard {
 public:
  // PushWindow of the same corners.
  WindowGuard(int x1, int y1, int x2, int y2);
  // A pop on the ordinary way out may raise 218, as PopWindow does.
  ~WindowGuard() noexcept(false);
  WindowGuard(const WindowGuard&) = delete;  // two owners would restore the area twice
  WindowGuard& operator=(const WindowGuard&) = delete;

  // PopWindow now; the end of the scope then does nothing.
  void Pop();
  // Leaves the saved area on the stack for someone else to pop (a box that lingers).
  void Keep();

 private:
  size_t depth_;
  int exceptions_;
  bool done_ = false;
};

class MouseGuard {
 public:
  MouseGuard();
  // A pop on the ordinary way out may raise 218, as PopMouse does.
  ~MouseGuard() noexcept(false);
  MouseGuard(const MouseGuard&) = delete;  // two owners would bring the zones back twice
  MouseGuard& operator=(const MouseGuard&) = delete;

  // PopMouse now; the end of the scope then does nothing.
  void Pop();

 private:
  size_t depth_;
  int exceptions_;
  bool popped_ = false;
};

}  // namespace screen
