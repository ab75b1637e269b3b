#include "a.h"
#include "../high/b.h"
#include <high/b.h>
#include <QString>
