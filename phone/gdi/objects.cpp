#include "phone/gdi/objects.h"

#include <stdexcept>

namespace phone::gdi {

Handle ObjectTable::add(Object object) {
    if (next_ > UINT32_MAX - 4) throw std::runtime_error("GDI handle values are used up");
    Handle h = next_;
    next_ += 4;
    objects_.add(h, std::make_unique<Object>(std::move(object)));
    return h;
}

Object *ObjectTable::find(Handle h) { return objects_.find(h); }

const Object *ObjectTable::find(Handle h) const { return objects_.find(h); }

Object *ObjectTable::find(Handle h, Kind kind) {
    Object *o = find(h);
    return o && o->kind == kind ? o : nullptr;
}

void ObjectTable::erase(Handle h) { objects_.erase(h); }

std::size_t ObjectTable::count(DWORD pid) const {
    std::size_t n = 0;
    for (const auto *entry : objects_.in_order())
        if (const Object &o = *entry->second; !o.permanent && o.owner == pid && o.kind != Kind::Icon) ++n;
    return n;
}

std::size_t ObjectTable::icon_count(DWORD pid) const {
    std::size_t n = 0;
    for (const auto *entry : objects_.in_order())
        if (const Object &o = *entry->second; !o.permanent && o.owner == pid && o.kind == Kind::Icon) ++n;
    return n;
}

std::vector<Handle> ObjectTable::owned_by(DWORD pid) const {
    std::vector<Handle> out;
    for (const auto *entry : objects_.in_order())
        if (const Object &o = *entry->second; !o.permanent && o.owner == pid) out.push_back(entry->first);
    return out;
}

std::vector<Handle> ObjectTable::dcs() const {
    std::vector<Handle> out;
    for (const auto *entry : objects_.in_order())
        if (entry->second->is_dc()) out.push_back(entry->first);
    return out;
}

}  // namespace phone::gdi
