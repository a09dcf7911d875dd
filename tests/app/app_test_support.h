#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/scan_session.h"
#include "app/source_catalogue.h"
#include "results/scan_log.h"
#include "support/fake_engine.h"
#include "support/fixtures.h"

namespace korvane::app::test {

using korvane::test::FakeEngine;
using korvane::test::FakeFile;

// A catalogue over a scan log of its own; its sources are fixture images,
// so that probing them works, scanned by fake engines.
struct FakeWorkspace {
    korvane::test::TemporaryFolder folder;
    results::CScanLog scanLog{folder.Join("ScanLog")};
    SourceCatalogue catalogue{scanLog};
    // The engines the makers made, in order.
    std::vector<FakeEngine*> made;

    std::size_t AddImage(const std::string& fixture = "fat16-deleted.img");
    EngineMaker Maker(FakeEngine::Options options);
    // A source scanned by a fake engine that finds these files.
    std::size_t Scanned(std::vector<FakeFile> files);
    std::size_t ScannedBy(FakeEngine::Options options);
};

}  // namespace korvane::app::test
