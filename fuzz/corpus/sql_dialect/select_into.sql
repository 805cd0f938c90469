Select a.*, 'x' + b.Name Into NewTable From a Left Join b On a.id = b.id -- note
/* block */ Where Mid(a.Code, 2, 3) = 'ab''c'