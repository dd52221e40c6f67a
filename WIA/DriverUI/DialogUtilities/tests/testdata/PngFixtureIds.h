// Numbers of the pictures in the tests' PNG fixture module.
#pragma once

#define IDP_FIXTURE_SOUND 11
#define IDP_FIXTURE_TRUNCATED 12
#define IDP_FIXTURE_GARBAGE 13
#define IDP_FIXTURE_EMPTY 14
