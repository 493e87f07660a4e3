/*
 * Registers the resource-loading component with the fields of its singleton base.
 */
#include "Libraries/Files/ResourcesManager.h"

namespace Libraries::Files {

ENGINE_REGISTER_COMPONENT(ResourcesManager) {
    fields.Base<SingletonBehaviour<ResourcesManager>>();
}

} // namespace Libraries::Files
