// A source that reaches a header of another folder through "../": what the
// climbing-include check must find.
#include "../palette/undo_history.h"
