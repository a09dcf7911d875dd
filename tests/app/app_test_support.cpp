/*
 * Test helpers around a fake workspace. AddImage registers a fixture image in the catalogue. Maker
 * returns an EngineMaker that builds FakeEngines with fixed options, opens the probed image on
 * each and records it in made. Scanned and ScannedBy add an image, run a full ScanSession with
 * such engines, expect preparation and the run to succeed, and return the source index.
 */
#include "app_test_support.h"

#include <gtest/gtest.h>

namespace korvane::app::test {

std::size_t FakeWorkspace::AddImage(const std::string& fixture) {
    const std::string path = korvane::test::FixturePath(fixture);
    return catalogue.Add({.kind = SourceArea::Kind::kImage, .text = path, .imagePath = path});
}

EngineMaker FakeWorkspace::Maker(FakeEngine::Options options) {
    return [this, options](const ProbedSource& probed, ScanMode, std::uint16_t volumeTag,
                           results::CScanLog&) -> std::unique_ptr<engine::IFileRecoveryParse> {
        auto engine = std::make_unique<FakeEngine>(options);
        engine->OpenImage(probed.source.imagePath, volumeTag);
        // made keeps raw pointers, while the returned unique_ptr owns the engine, so a pointer is
        // valid only while that engine lives.
        made.push_back(engine.get());
        return engine;
    };
}

std::size_t FakeWorkspace::Scanned(std::vector<FakeFile> files) {
    return ScannedBy(FakeEngine::Options{.files = std::move(files)});
}

std::size_t FakeWorkspace::ScannedBy(FakeEngine::Options options) {
    const std::size_t source = AddImage();
    ScanSession session(catalogue, source, Maker(std::move(options)));
    // EXPECT rather than ASSERT records a failure but still returns the source.
    EXPECT_EQ(session.Prepare(std::nullopt).problem, ScanSession::Problem::kNone);
    EXPECT_EQ(session.Run({}).status, platform::kSuccess);
    return source;
}

}  // namespace korvane::app::test
