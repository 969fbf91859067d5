#pragma once
// Support for the Qt Test programs of the windows.
//
//   FIELDBOOK_GUI_TEST_MAIN(TestClass)  main() with the program's Application
//                                       (its error boundary) instead of QTEST_MAIN.
//   whenModalShown(fn)                  runs fn on the next modal window once it is
//                                       shown, so a test can drive a showModal()
//                                       and close it; call before the action.

#include "platform/Application.h"

#include <QTest>
#include <QWidget>

#include <functional>

namespace fb::test {

/// Polls for a visible modal window (not the one already up) and runs @p action on it
/// (from the modal window's own event loop). Gives up after @p timeoutMs.
void whenModalShown(std::function<void(QWidget*)> action, int timeoutMs = 5000);

}  // namespace fb::test

#define FIELDBOOK_GUI_TEST_MAIN(TestObject)    \
  int main(int argc, char** argv) {            \
    fb::platform::Application app(argc, argv); \
    TestObject test;                           \
    QTEST_SET_MAIN_SOURCE_PATH                 \
    return QTest::qExec(&test, argc, argv);    \
  }
