// The form layer when the heap runs out: the error names the operation, and nothing is
// left half declared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "errors/errors.h"
#include "forms/forms_start.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "test_support.h"

// The replaced operators below pair malloc with free throughout; the compiler cannot see
// that the inlined delete belongs to the replaced new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
// Allocations left before operator new fails once; negative: none fails. Only one fails, so
// that the error report itself can allocate.
int allocationsLeft = -1;
}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) {
    allocationsLeft = -1;
    throw std::bad_alloc();
  }
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

class FormMemory : public HeadlessTest {
 protected:
  void TearDown() override {
    allocationsLeft = -1;
    HeadlessTest::TearDown();
  }
};

TEST_F(FormMemory, StartWithoutRoomForTheFirstTableEndsAsFailure) {
  int code = ExitCodeOf([] {
    forms::ResetFormsState();
    allocationsLeft = 0;  // the first allocation is level 1's table
    forms::StartForms();
  });
  EXPECT_EQ(code, 217) << "never exit code 0";
  EXPECT_EQ(hw->RowText(4).substr(0, 22), "For GET table [SAYGET]");
}

TEST_F(FormMemory, SayGetAndPictureReport217AndLeaveTheTableAsItWas) {
  errors::Errors().ErrorsFatal = false;
  std::string text = "abc";
  forms::SayGet(1, 1, "", text, forms::FieldType::String, 3, 0);
  const std::string label = "A label longer than any small string buffer";
  allocationsLeft = 0;
  forms::SayGet(5, 6, label, text, forms::FieldType::String, 3, 0);
  EXPECT_EQ(errors::Errors().LastErrorCode, 217);
  EXPECT_EQ(errors::TakeErrorMessage(), "[SayGet]");
  EXPECT_EQ(forms::CurrentTable()->Count, 1);

  errors::Errors().LastErrorCode = 0;
  forms::Picture("@K");
  const std::string picture = "@! A template too long for any small string buffer";
  allocationsLeft = 0;
  forms::Picture(picture);
  EXPECT_EQ(errors::Errors().LastErrorCode, 217);
  EXPECT_EQ(errors::TakeErrorMessage(), "[PICTURE]");
  EXPECT_EQ(forms::LastGet()->Template, "") << "left without a template";
  EXPECT_EQ(forms::LastGet()->FunctionChar, 'K') << "and with its function unchanged";

  errors::Errors().ErrorsFatal = true;
  const std::string empty;
  allocationsLeft = 0;
  EXPECT_EQ(ExitCodeOf([&] { forms::SayGet(1, 2, empty, text, forms::FieldType::String, 3, 0); }),
            217);
}

}  // namespace
