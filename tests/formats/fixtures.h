// Small NMR-STAR entries, one per dictionary, describing the same molecule:
// a 7-residue chain (MET CYS GLY MSE CYS CYS UNK, authors number it from 10)
// whose cysteines 2 and 5 form a disulfide bond while cysteine 6 binds a zinc
// ion, MSE being selenomethionine. Shift rows are supplied by each test.
#pragma once

#include <string>

namespace formats::test {

// NMR-STAR 3.1. Each shift row: assembly entity residue comp atom value auth.
inline std::string v31_entry(const std::string &shift_rows, const std::string &extra_frames = "") {
  return R"(data_99999
save_entry_information
   _Entry.Sf_category   entry_information
   _Entry.ID            99999
   _Entry.Title
;
A test   protein
   on two lines
;
save_

save_assembly
   _Assembly.Sf_category  assembly
   loop_
      _Entity_assembly.ID
      _Entity_assembly.Entity_assembly_name
      _Entity_assembly.Entity_ID
      1 'chain A' 1
      2 'chain B' 1
      3  zinc     2
   stop_
   loop_
      _Bond.ID  _Bond.Type
      _Bond.Entity_assembly_ID_1 _Bond.Comp_index_ID_1 _Bond.Comp_ID_1 _Bond.Atom_ID_1
      _Bond.Entity_assembly_ID_2 _Bond.Comp_index_ID_2 _Bond.Comp_ID_2 _Bond.Atom_ID_2
      1 disulfide    1 2 CYS SG 1 5 CYS SG
      2 coordination 1 6 CYS SG 3 1 ZN  ZN
   stop_
save_

save_prot
   _Entity.Sf_category  entity
   _Entity.ID           1
   _Entity.Name         'test protein'
   _Entity.Thiol_state  'free and disulfide bound'
   loop_
      _Entity_comp_index.ID
      _Entity_comp_index.Auth_seq_ID
      _Entity_comp_index.Comp_ID
      1 10 MET   2 11 CYS   3 12 GLY   4 13 MSE   5 14 CYS   6 15 CYS   7 16 UNK
   stop_
save_

save_zinc
   _Entity.Sf_category  entity
   _Entity.ID           2
   _Entity.Name         'ZINC ION'
save_

save_MSE
   _Chem_comp.Sf_category               chem_comp
   _Chem_comp.ID                        MSE
   _Chem_comp.Mon_nstd_parent_comp_ID   MET
save_

save_assigned_chem_shift_list_1
   _Assigned_chem_shift_list.Sf_category  assigned_chemical_shifts
   _Assigned_chem_shift_list.ID           1
   loop_
      _Atom_chem_shift.Entity_assembly_ID
      _Atom_chem_shift.Entity_ID
      _Atom_chem_shift.Comp_index_ID
      _Atom_chem_shift.Comp_ID
      _Atom_chem_shift.Atom_ID
      _Atom_chem_shift.Val
      _Atom_chem_shift.Auth_seq_ID
)" + shift_rows +
         R"(
   stop_
save_
)" + extra_frames;
}

// A second 3.1 shift list, to follow v31_entry. Each shift row: assembly
// entity residue comp atom value.
inline std::string v31_second_list(const std::string &shift_rows) {
  return R"(
save_assigned_chem_shift_list_2
   _Assigned_chem_shift_list.Sf_category  assigned_chemical_shifts
   _Assigned_chem_shift_list.ID           2
   loop_
      _Atom_chem_shift.Entity_assembly_ID _Atom_chem_shift.Entity_ID _Atom_chem_shift.Seq_ID
      _Atom_chem_shift.Comp_ID _Atom_chem_shift.Atom_ID _Atom_chem_shift.Val
      )" +
         shift_rows + R"(
   stop_
save_
)";
}

// NMR-STAR 2.1: no IDs, molecules joined to the shift list by component name.
// Each shift row: residue comp atom value (the loop has other columns around
// them, in the order 2.1 files use).
inline std::string v21_entry(const std::string &shift_rows, const std::string &extra_frames = "") {
  return R"(data_99999
save_entry_information
   _Saveframe_category      entry_information
   _Entry_title
;
A test protein on two lines
;
   _BMRB_accession_number   99999
   _NMR_STAR_version        2.1.1
save_

save_system
   _Saveframe_category   molecular_system
   loop_
      _Mol_system_component_name
      _Mol_label
      'chain A'  $prot
      'zinc'     $ZN
   stop_
save_

save_prot
   _Saveframe_category   monomeric_polymer
   _Name_common          'test protein'
   _Mol_thiol_state      'free and disulfide bound'
   _Mol_residue_sequence
;
MCGXCCX
;
   loop_
      _Residue_seq_code
      _Residue_author_seq_code
      _Residue_label
      1 10 MET   2 11 CYS   3 12 GLY   4 13 MSE   5 14 CYS   6 15 CYS   7 16 UNK
   stop_
save_

save_MSE
   _Saveframe_category            polymer_residue
   _BMRB_code                     MSE
   _Standard_residue_derivative   MET
save_

save_bonds
   _Saveframe_category   crosslink_bonds
   loop_
      _Bond_order
      _Bond_type
      _Atom_one_mol_system_component_name
      _Atom_one_residue_seq_code
      _Atom_one_residue_label
      _Atom_one_atom_name
      _Atom_two_mol_system_component_name
      _Atom_two_residue_seq_code
      _Atom_two_residue_label
      _Atom_two_atom_name
      single disulfide 'chain A' 2 CYS SG 'chain A' 5 CYS SG
      single .         'chain A' 6 CYS SG  zinc     . ZN  ZN
   stop_
save_

save_reference
   _Saveframe_category   chemical_shift_reference
   loop_
      _Mol_common_name _Atom_type _Chem_shift_value
      DSS H 0.0
   stop_
save_

save_shifts
   _Saveframe_category               assigned_chemical_shifts
   _Mol_system_component_name        'chain A'
   loop_
      _Atom_shift_assign_ID
      _Residue_seq_code
      _Residue_label
      _Atom_name
      _Atom_type
      _Chem_shift_value
      _Chem_shift_ambiguity_code
)" + shift_rows +
         R"(
   stop_
save_
)" + extra_frames;
}

// A NEF file. Chain B comes first in the sequence, so the default must not sort chains
// by name. Chain A: MET GLY CYS CYS CYS ALA numbered from 5; cysteine 7 loses
// its thiol proton, 8 is linked SG-SG to B 1, 9 binds a metal through SG.
inline std::string nef_file(const std::string &shift_rows, const std::string &more = "") {
  return R"(data_test_project
save_nef_nmr_meta_data
   _nef_nmr_meta_data.sf_category   nef_nmr_meta_data
   _nef_nmr_meta_data.program_name  TestWriter
save_
save_nef_molecular_system
   _nef_molecular_system.sf_category nef_molecular_system
   loop_
      _nef_sequence.index _nef_sequence.chain_code _nef_sequence.sequence_code
      _nef_sequence.residue_name _nef_sequence.residue_variant
      1 B 1 CYS .
      2 A 5 MET .
      3 A 6 GLY .
      4 A 7 CYS -HG
      5 A 8 CYS .
      6 A 9 CYS .
      7 A 10 ALA .
      8 M 1 ZN .
   stop_
   loop_
      _nef_covalent_links.chain_code_1 _nef_covalent_links.sequence_code_1
      _nef_covalent_links.residue_name_1 _nef_covalent_links.atom_name_1
      _nef_covalent_links.chain_code_2 _nef_covalent_links.sequence_code_2
      _nef_covalent_links.residue_name_2 _nef_covalent_links.atom_name_2
      A 8 CYS SG B 1 CYS SG
      A 9 CYS SG M 1 ZN ZN
   stop_
save_
save_nef_chemical_shift_list_first
   _nef_chemical_shift_list.sf_category nef_chemical_shift_list
   loop_
      _nef_chemical_shift.chain_code _nef_chemical_shift.sequence_code
      _nef_chemical_shift.residue_name _nef_chemical_shift.atom_name
      _nef_chemical_shift.value _nef_chemical_shift.value_uncertainty
)" + shift_rows +
         R"(
   stop_
save_
)" + more;
}

}  // namespace formats::test
