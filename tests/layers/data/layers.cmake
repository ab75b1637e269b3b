# Two layers for the check's own test: "high" above "low", and a link line that points up.
set(TOV_LAYERS low high)
set(TOV_LAYER_FOLDERS_low low)
set(TOV_LAYER_LINKS_low "high;Qt6::Core")
set(TOV_LAYER_FOLDERS_high high)
set(TOV_LAYER_LINKS_high "low;Qt6::Core")
