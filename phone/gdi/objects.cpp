#include "phone/gdi/objects.h"

#include <stdexcept>

namespace phone::gdi {

Handle ObjectTable::add(Object object) {
    if (next_ > UINT32_MAX - 4) throw std::runtime_error("GDI handle values are used up");
    Handle h = next_;
    next_ += 4;
    objects_.emplace(h, std::move(object));
    return h;
}

Object *ObjectTable::find(Handle h) {
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : &it->second;
}

const Object *ObjectTable::find(Handle h) const {
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : &it->second;
}

Object *ObjectTable::find(Handle h, Kind kind) {
    Object *o = find(h);
    return o && o->kind == kind ? o : nullptr;
}

void ObjectTable::erase(Handle h) { objects_.erase(h); }

std::size_t ObjectTable::count(DWORD pid) const {
    std::size_t n = 0;
    for (const auto &[h, o] : objects_)
        if (!o.permanent && o.owner == pid && o.kind != Kind::Icon) ++n;
    return n;
}

std::size_t ObjectTable::icon_count(DWORD pid) const {
    std::size_t n = 0;
    for (const auto &[h, o] : objects_)
        if (!o.permanent && o.owner == pid && o.kind == Kind::Icon) ++n;
    return n;
}

std::vector<Handle> ObjectTable::owned_by(DWORD pid) const {
    std::vector<Handle> out;
    for (const auto &[h, o] : objects_)
        if (!o.permanent && o.owner == pid) out.push_back(h);
    return out;
}

std::vector<Handle> ObjectTable::dcs() const {
    std::vector<Handle> out;
    for (const auto &[h, o] : objects_)
        if (o.is_dc()) out.push_back(h);
    return out;
}

}  // namespace phone::gdi
