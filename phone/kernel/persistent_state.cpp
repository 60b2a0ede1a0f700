// Faults (Faults::faulted): a part's own, "registry-save" for registry.reg: the commit
// fails as on a full disk, and nothing of it is written.
#include "phone/kernel/persistent_state.h"

#include <algorithm>

#include "phone/kernel/data_folder.h"
#include "phone/kernel/config.h"
#include "phone/kernel/event_log.h"
#include "phone/kernel/faults.h"

namespace phone {

PersistentState::PersistentState(const Config &config, EventLog &log, Faults &faults) : log_(log), faults_(faults) {
    // A null folder_ marks a phone kept in memory; file() and commit() both go by it.
    if (!config.memory)
        folder_ = std::make_unique<DataFolder>(
            config.data_dir, std::vector<std::string>{std::string(registry_file), std::string(notifications_file)});
}

PersistentState::~PersistentState() = default;

std::filesystem::path PersistentState::file(std::string_view name) const {
    return folder_ ? folder_->file(name) : std::filesystem::path();
}

void PersistentState::add(Part part) { parts_.push_back(std::move(part)); }

namespace {

bool needed(const PersistentState::Part &part) { return part.needed ? part.needed() : part.changed(); }

}  // namespace

bool PersistentState::pending() const {
    for (const auto &part : parts_)
        if (needed(part)) return true;
    return false;
}

bool PersistentState::commit() {
    std::vector<const Part *> changed;
    for (const auto &part : parts_)
        if (part.changed()) changed.push_back(&part);
    if (changed.empty()) return true;
    std::string error;
    // Without a folder this step is skipped with no error, so the parts of a phone in memory are
    // still told saved() and stop counting as changed.
    if (folder_) {
        std::vector<DataFolder::FileText> files;
        for (const Part *part : changed) {
            // Faults are looked at before the folder is touched, so one faulted part holds back
            // the others too: a registry fault also keeps the notifications unwritten.
            if (!part->fault.empty() && faults_.faulted(part->fault)) {
                error = "cannot write " + file(part->file).string() + ": injected fault";
                break;
            }
            files.push_back({std::string(part->file), part->text()});
        }
        if (error.empty()) error = folder_->commit(files);
    }
    if (!error.empty()) {
        // When no part needs its changes kept, the failure stays quiet and failure_ keeps its
        // earlier value.
        if (std::none_of(changed.begin(), changed.end(), [](const Part *part) { return needed(*part); })) return false;
        // Each changed part logs its own event, even if another one caused the error, since none
        // was written.
        for (const Part *part : changed)
            log_.log(part->failed_event, {{"file", file(part->file).string()}, {"reason", error}});
        failure_ = error;
        return false;
    }
    // Only after the whole set is written; earlier, a failed commit would lose the changes.
    for (const Part *part : changed) part->saved();
    failure_.clear();
    return true;
}

}  // namespace phone
