// Modal loops: a window shown modally runs a loop of its own until it
// closes, and tests may watch each such loop start.

#include <QEventLoop>
#include <QTimer>

#include <vector>

#include "ui/toolkit/host_widget.h"

namespace korvane::toolkit {
namespace {

std::vector<std::function<void(WindowImplBase&)>*>& ModalObservers() {
    static std::vector<std::function<void(WindowImplBase&)>*> observers;
    return observers;
}

}  // namespace

struct WindowImplBase::ModalState {
    QEventLoop loop;
    int result = IDCANCEL;
    bool done = false;
};

WindowImplBase::ScopedModalObserver::ScopedModalObserver(std::function<void(WindowImplBase&)> observer) {
    ModalObservers().push_back(new std::function<void(WindowImplBase&)>(std::move(observer)));
}

WindowImplBase::ScopedModalObserver::~ScopedModalObserver() {
    delete ModalObservers().back();
    ModalObservers().pop_back();
}

int WindowImplBase::ShowModal() {
    if (!created_) return -1;
    ModalState state;
    modal_ = &state;
    widget_->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true);
    if (!state.done) {
        QTimer::singleShot(0, widget_, [this] {
            for (auto* observer : std::vector(ModalObservers())) (*observer)(*this);
        });
        state.loop.exec();
    }
    // The window may be gone: only the local state is read.
    return state.result;
}

void WindowImplBase::EndModal(int result) {
    if (ModalState* modal = modal_) {
        modal_ = nullptr;
        modal->result = result;
        modal->done = true;
        modal->loop.quit();
    }
}

}  // namespace korvane::toolkit
