# PyMOL script written by zep-export from the ZEP report ci2_gap.report
# (input ci2_gap.txt).
# Load the structure first, then run this script (@script.pml,
# or: pymol structure.pdb script.pml).
#
# Colours: the report's consensus.
#   zep_helix   #d55e00  helix (H)
#   zep_strand  #0072b2  strand (B)
#   zep_coil    #9a9a9a  coil (C)
#   zep_nodata  #bbbbbb  no prediction (consensus NA: fewer than three nuclei measured)
# Residue numbers: structure = report, every chain.
# Residues of the structure that the report does not list keep their colour.
set_color zep_helix, [0.835, 0.369, 0.000]
set_color zep_strand, [0.000, 0.447, 0.698]
set_color zep_coil, [0.604, 0.604, 0.604]
set_color zep_nodata, [0.733, 0.733, 0.733]
color zep_coil, polymer and resi 1-2
color zep_strand, polymer and resi 3-5
color zep_coil, polymer and resi 6-12
color zep_helix, polymer and resi 13-22
color zep_coil, polymer and resi 23
color zep_strand, polymer and resi 24-25
color zep_coil, polymer and resi 26-28
color zep_strand, polymer and resi 29-32
color zep_coil, polymer and resi 33-45
color zep_strand, polymer and resi 46-51
color zep_coil, polymer and resi 52-64
