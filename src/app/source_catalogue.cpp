/*
 * Keeps sources in a vector in the order they were added, each with its area, a volume tag given
 * at adding, the engine of its last scan and a released flag. Indices never move, and every
 * accessor goes through at(), so a bad index throws std::out_of_range.
 */
#include "app/source_catalogue.h"

namespace korvane::app {

SourceCatalogue::SourceCatalogue(results::CScanLog& scanLog) : scanLog_(scanLog) {}

SourceCatalogue::~SourceCatalogue() = default;

std::size_t SourceCatalogue::Add(SourceArea area) {
    // Tags start at 1: a record whose tag is 0 is one no engine set.
    const auto tag = static_cast<std::uint16_t>(sources_.size() + 1);
    sources_.push_back({.area = std::move(area), .volumeTag = tag, .engine = nullptr, .released = false});
    return sources_.size() - 1;
}

void SourceCatalogue::ResolveArea(std::size_t index, SourceArea area) {
    sources_.at(index).area = std::move(area);
}

engine::IFileRecoveryParse* SourceCatalogue::Engine(std::size_t index) const {
    return sources_.at(index).engine.get();
}

void SourceCatalogue::SetEngine(std::size_t index,
                                std::unique_ptr<engine::IFileRecoveryParse> engine) {
    sources_.at(index).engine = std::move(engine);
}

std::optional<std::size_t> SourceCatalogue::SourceOfTag(std::uint16_t volumeTag) const {
    for (std::size_t index = 0; index < sources_.size(); ++index) {
        // Released sources are skipped, so the tag of a medium that has gone finds nothing.
        if (sources_[index].volumeTag == volumeTag && !sources_[index].released) return index;
    }
    return std::nullopt;
}

void SourceCatalogue::Release(std::size_t index) {
    Source& source = sources_.at(index);
    // Only the engine is dropped; the entry stays, so other indices keep their meaning.
    source.engine.reset();
    source.released = true;
}

}  // namespace korvane::app
