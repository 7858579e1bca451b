// Included by its plain name from its own folder.
#pragma once
