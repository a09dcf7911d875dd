#include "app/search_session.h"

#include "app/result_view.h"
#include "platform/errors.h"

namespace korvane::app {

SearchSession::SearchSession(SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                             std::string filter)
    : catalogue_(catalogue), sources_(std::move(sources)), filter_(std::move(filter)) {}

SearchSession::~SearchSession() {
    if (worker_.joinable()) {
        RequestStop();
        worker_.join();
    }
}

void SearchSession::Start(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    worker_ = std::jthread([this] { List(); });
}

int SearchSession::OnListProgress(void* context, int percent, int) {
    auto* session = static_cast<SearchSession*>(context);
    if (session->stopRequested_.load()) return platform::RECOVERY_CANCELLED;
    if (session->callbacks_.onProgress) session->callbacks_.onProgress(percent);
    // The window may have asked to stop while this report waited for it.
    return session->stopRequested_.load() ? platform::RECOVERY_CANCELLED : 0;
}

void SearchSession::List() {
    for (std::size_t position = 0; position < sources_.size(); ++position) {
        engine::IFileRecoveryParse* engine = catalogue_.Engine(sources_[position]);
        // Sources are searched once scanned; one without a scan ends the
        // search with what the sources before it gave.
        if (engine == nullptr) break;
        if (callbacks_.onSource) callbacks_.onSource(position);
        engine->SetListCallback(&OnListProgress, this);
        // Each listing adds to the records and sorts all of them again, so
        // the sources' files end in one order by name.
        engine->ListByType(filter_, records_);
        engine->SetListCallback(nullptr, nullptr);
    }
    found_ = ResultView(catalogue_).WithPaths(records_);
    records_.clear();
    if (callbacks_.onEnded) callbacks_.onEnded();
}

std::vector<FoundItem> SearchSession::Wait() {
    if (worker_.joinable()) worker_.join();
    return std::move(found_);
}

}  // namespace korvane::app
