// The two stored settings: pattern and background index.
#pragma once

void ReadProfile(void);
void SaveProfile(void);
