#pragma once
// The real window with its receive view looked at: arrivals from the test device
// behind Com1, the view's picture and the cells between two positions.

#include <QImage>
#include <string_view>

#include "main_form_fixture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {

class ReceiveViewTest : public MainFormTest {
 protected:
  // Writes `bytes` as one piece and waits until the window has counted them.
  void Arrive(std::string_view bytes) {
    MainFormTest::Arrive(bytes);
    RunEventsFor(std::chrono::milliseconds(30));  // the view refreshes once a frame
  }
  QImage ViewPicture() { return form->Memo_Show->grab().toImage(); }
  double Cells(std::size_t from, std::size_t to) {
    const auto* view = form->Memo_Show;
    return (view->PositionRect(to).left() - view->PositionRect(from).left()) /
           view->CellSize().width();
  }
};

}  // namespace tarsimo::app::testing
