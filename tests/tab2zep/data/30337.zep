Converted by tab2zep from 30337.tab; a shift of 0.000 was not assigned. Shifts in ppm.
Remark: Chemical shift table for BMRB entry 30337

# RES HA CA CB H
    1 F    4.507   59.760   38.846    8.462
    2 V    3.832   65.860   31.341    8.208
    3 G    0.000    0.000    0.000    0.000
    4 G    0.000    0.000    0.000    0.000
    5 T    4.674   59.816   71.311    7.918
    6 S    4.196   59.740   63.121    8.477
    7 F    4.597   57.112   39.058    7.700
    8 D    4.604   52.570   38.936    7.627
