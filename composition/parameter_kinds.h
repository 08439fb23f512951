#pragma once

// Every parameter kind, for code that handles parameters of any kind (the
// gizmos' loaders, the tools); code that needs one kind includes its header.
#include "composition/color_parameter.h"
#include "composition/file_parameter.h"
#include "composition/float_parameter.h"
#include "composition/int_parameter.h"
#include "composition/text_parameter.h"
#include "composition/vector2_parameter.h"
#include "composition/vector3_parameter.h"
