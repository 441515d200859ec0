// Registers the comfort scripts: the captions and the look, sound and caption settings.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterComfortTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
